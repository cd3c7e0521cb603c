// Extension detection: what the driver of the current context offers, the
// extension entry points, and the result published to script.
#define PLX_GL_NO_RENAME
#include "console/console.h"
#include "platform/platform.h"
#include "platformWin32/winGLBinding.h"

// All features read as absent until GL_EXT_Init has run.
GLExtensionState gGLState = {};

namespace
{
bool offers(const char* extensions, const char* name)
{
   // A null list, which glGetString returns without a current context, makes every feature
   // unsupported. The search matches inside the text, so names given without their GL_ prefix are
   // found too.
   return extensions && platformStrstr(extensions, name) != nullptr;
}

bool buffersBound()
{
   // One unbound function is enough to make the result false, since the buffer calls are used as a
   // set.
   bool bound = true;
#define PLX_BUFFER_BOUND(n, t) bound = bound && plxgl_##n.isBound();
   PLX_GL_BUFFER_FUNCTIONS(PLX_BUFFER_BOUND)
#undef PLX_BUFFER_BOUND
   return bound;
}
} // namespace

bool GL_EXT_Init()
{
   // Needs GL_Init to have bound glGetString and the new context to be current. The text stays the
   // source for all tests below.
   const char* extensions = reinterpret_cast<const char*>(plxgl_glGetString.call(GL_EXTENSIONS));
   GLMetrics::bucket = 0;

   GLExtensionState& state = gGLState;
   // Goes up on every run, so a value remembered from an earlier context no longer matches.
   state.contextSerial++;
   U32 groups = 0;
   // Stores the flag and, when the extension is offered, adds its group to the mask for
   // GL_BindExtensions. The flag is overwritten either way, so nothing is carried over from an
   // earlier context.
   const auto detect = [&](bool& flag, const char* name, U32 group)
   {
      flag = offers(extensions, name);
      if (flag)
         groups |= group;
   };
   detect(state.hasPalettedTexture, "GL_EXT_paletted_texture", GLExtPalettedTexture);
   detect(state.hasCompiledVertexArray, "GL_EXT_compiled_vertex_array", GLExtCompiledVertexArray);
   detect(state.hasMultitexture, "GL_ARB_multitexture", GLExtMultitexture);
   detect(state.hasBlendColor, "GL_EXT_blend_color", GLExtBlendColor);
   detect(state.hasBlendMinmax, "GL_EXT_blend_minmax", GLExtBlendMinmax);
   detect(state.hasFogCoord, "GL_EXT_fog_coord", GLExtFogCoord);
   // Group 0 adds nothing to the mask: this extension has a flag but no functions to bind.
   detect(state.hasS3TC, "GL_EXT_texture_compression_s3tc", 0);
   detect(state.hasARBTextureCompression, "GL_ARB_texture_compression", GLExtTextureCompression);
   detect(state.hasVertexArrayRange, "NV_vertex_array_range", GLExtVertexArrayRange);
   detect(state.hasFXT1, "3DFX_texture_compression_FXT1", 0);

   // Only groups found in the text are requested. A missing shader function also gives false, so
   // the warning can appear although all requested groups are complete.
   if (!GL_BindExtensions(groups))
      Con::printWarning("You are missing some OpenGL Extensions.  This is bad.");

   // The buffer table is bound with the extensions; the context's lookup
   // answers any GL name, so the extension text decides.
   state.hasBufferObjects = offers(extensions, "GL_ARB_vertex_buffer_object") &&
                            offers(extensions, "GL_ARB_map_buffer_range") && buffersBound();

   // The features from here to the anisotropic filter are decided by the text alone, with no
   // functions to bind.
   state.hasPackedPixels = offers(extensions, "GL_EXT_packed_pixels");
   state.hasTextureEnvCombine = offers(extensions, "GL_EXT_texture_env_combine");
   state.hasEdgeClamp =
       offers(extensions, "GL_EXT_texture_edge_clamp") || offers(extensions, "GL_SGIS_texture_edge_clamp");
   state.hasTextureEnvAdd =
       offers(extensions, "GL_ARB_texture_env_add") || offers(extensions, "GL_EXT_texture_env_add");
   state.hasAnisotropicFilter = offers(extensions, "GL_EXT_texture_filter_anisotropic");
   // Cleared first so that no value from an earlier context remains. The limit is queried only
   // with the extension, as its enum is an error without it.
   state.maxAnisotropy = 0.0f;
   if (state.hasAnisotropicFilter)
      plxgl_glGetFloatv.call(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &state.maxAnisotropy);
   state.maxTextureUnits = 1;
   if (state.hasMultitexture)
   {
      // Starts at 1 so that a query that writes nothing still leaves one unit, the same figure as
      // without multitexture.
      GLint units = 1;
      plxgl_glGetIntegerv.call(GL_MAX_TEXTURE_UNITS_ARB, &units);
      state.maxTextureUnits = units;
   }

   // The name is looked for in the GL extension text, not in the list from
   // wglGetExtensionsStringARB. The swap functions are requested only if it is there.
   state.hasSwapControl = offers(extensions, "WGL_EXT_swap_control");
   if (state.hasSwapControl && !GL_BindWGLExtensions(WGLExtSwapControl))
      Con::printWarning("You are missing some WGLEXT Functions.  That's possibly VERY bad.");

   // The report: supported features first, then the others as warnings.
   enum Figure
   {
      // Selects the number printed after a feature's name, if it has one.
      NoFigure,
      TextureUnits,
      Anisotropy,
   };
   struct Feature
   {
      bool supported;
      const char* name;
      Figure figure;
   };
   // The table copies the flags, so it has to be built after all of them are final. Both passes
   // below read it, which puts each feature in exactly one of the two lists.
   const Feature features[] = {
       {state.hasMultitexture, "  ARB_multitexture", TextureUnits},
       {state.hasBlendColor, "  EXT_blend_color", NoFigure},
       {state.hasBlendMinmax, "  EXT_blend_minmax", NoFigure},
       {state.hasPalettedTexture, "  EXT_paletted_texture", NoFigure},
       {state.hasCompiledVertexArray, "  EXT_compiled_vertex_array", NoFigure},
       {state.hasVertexArrayRange, "  NV_vertex_array_range", NoFigure},
       {state.hasTextureEnvCombine, "  EXT_texture_env_combine", NoFigure},
       {state.hasPackedPixels, "  EXT_packed_pixels", NoFigure},
       {state.hasFogCoord, "  EXT_fog_coord", NoFigure},
       {state.hasARBTextureCompression, "  ARB_texture_compression", NoFigure},
       {state.hasS3TC, "  EXT_texture_compression_s3tc", NoFigure},
       {state.hasFXT1, "  3DFX_texture_compression_FXT1", NoFigure},
       {state.hasTextureEnvAdd, "  (ARB|EXT)_texture_env_add", NoFigure},
       {state.hasAnisotropicFilter, "  EXT_texture_filter_anisotropic", Anisotropy},
       {state.hasSwapControl, "  WGL_EXT_swap_control", NoFigure},
   };
   Con::printMessage("OpenGL Init: Enabled Extensions");
   for (const Feature& feature : features)
   {
      if (!feature.supported)
         continue;
      if (feature.figure == TextureUnits)
         Con::printMessage("%s (Max Texture Units: %d)", feature.name, state.maxTextureUnits);
      else if (feature.figure == Anisotropy)
         Con::printMessage("%s (Max anisotropy: %g)", feature.name, double(state.maxAnisotropy));
      else
         Con::printMessage("%s", feature.name);
   }
   Con::printWarning("OpenGL Init: Disabled Extensions");
   for (const Feature& feature : features)
      if (!feature.supported)
         Con::printWarning("%s", feature.name);
   Con::printMessage("%s", "");

   // Script sees the detection results through these variables, which are rewritten on every run.
   Con::setBoolVariable("$FogCoordSupported", state.hasFogCoord);
   Con::setBoolVariable("$TextureCompressionSupported", state.hasARBTextureCompression);
   Con::setBoolVariable("$AnisotropySupported", state.hasAnisotropicFilter);
   Con::setBoolVariable("$PalettedTextureSupported", state.hasPalettedTexture);
   Con::setBoolVariable("$SwapIntervalSupported", state.hasSwapControl);

   // A forced paletted format that the driver lacks is replaced by forced 16-bit textures. If the
   // preference was not set, or palettes are supported, both preferences keep their values.
   if (!state.hasPalettedTexture && Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture"))
   {
      Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", false);
      Con::setBoolVariable("$pref::OpenGL::force16BitTexture", true);
   }
   // Missing extensions lead to warnings and cleared flags, not to a failure; there is no path
   // that returns false.
   return true;
}
