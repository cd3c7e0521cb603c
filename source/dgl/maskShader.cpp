/*
 * Draws a mask combined with up to four textures either through a fragment program or through
 * fixed-function texture combiners. applyRenderMode picks the path from useShader, and loadShader
 * clears that flag when the program cannot be built, so drawing falls back to the combiners. Both
 * paths share one cache of bound textures, colours and the current mode, and they skip work the
 * cache shows as done. The cache must therefore match the GL context: resetState brings the two
 * back in line, and a newly made context forces the program to be built again.
 */
#include "dgl/maskShader.h"

#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "dgl/glBufferObject.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"

namespace
{
const ColorF kWhite(1.0f, 1.0f, 1.0f, 1.0f);

void activeUnit(U32 unit) { glActiveTextureARB(GL_TEXTURE0_ARB + unit); }

// glUniform1i writes to the program in use, not to the one named here, so the program passed must
// already be current.
void setUniform1i(U32 program, const char* name, S32 value) { glUniform1i(glGetUniformLocation(program, name), value); }

// One combiner function with up to three (source, operand) arguments.
struct CombineArg
{
   // A source of 0 marks an argument as unused.
   GLenum source;
   GLenum operand;
};

// Sets the RGB combiner of the active texture unit, so callers select the unit first. Argument i
// goes to the enum SOURCE0 + i and OPERAND0 + i, which works because GL numbers these
// consecutively. Unused arguments keep whatever the unit held before.
void combineRGB(GLenum function, CombineArg a0, CombineArg a1 = {0, 0}, CombineArg a2 = {0, 0})
{
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
   glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GLint(function));
   const CombineArg args[3] = {a0, a1, a2};
   for (U32 i = 0; i < 3; i++)
   {
      if (!args[i].source)
         continue;
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB + i, GLint(args[i].source));
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB + i, GLint(args[i].operand));
   }
}

// The alpha counterpart, with the same dependence on the active unit. Two arguments are enough
// because the alpha functions used here are modulate and replace.
void combineAlpha(GLenum function, CombineArg a0, CombineArg a1 = {0, 0})
{
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
   glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GLint(function));
   const CombineArg args[2] = {a0, a1};
   for (U32 i = 0; i < 2; i++)
   {
      if (!args[i].source)
         continue;
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB + i, GLint(args[i].source));
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB + i, GLint(args[i].operand));
   }
}

constexpr CombineArg kTex = {GL_TEXTURE, GL_SRC_COLOR};
constexpr CombineArg kTexInv = {GL_TEXTURE, GL_ONE_MINUS_SRC_COLOR};
constexpr CombineArg kTexA = {GL_TEXTURE, GL_SRC_ALPHA};
// In unit 0 the previous stage is the primary colour; in later units it is the result of the unit
// before.
constexpr CombineArg kPrev = {GL_PREVIOUS_ARB, GL_SRC_COLOR};
constexpr CombineArg kPrevInv = {GL_PREVIOUS_ARB, GL_ONE_MINUS_SRC_COLOR};
constexpr CombineArg kPrevA = {GL_PREVIOUS_ARB, GL_SRC_ALPHA};
constexpr CombineArg kConst = {GL_CONSTANT_ARB, GL_SRC_COLOR};
constexpr CombineArg kConstA = {GL_CONSTANT_ARB, GL_SRC_ALPHA};
constexpr CombineArg kPrim = {GL_PRIMARY_COLOR_ARB, GL_SRC_COLOR};
constexpr CombineArg kPrimA = {GL_PRIMARY_COLOR_ARB, GL_SRC_ALPHA};

// prev x (1 - const.a) + tex x const.a, alpha prev.a x tex.a.
void combineMixByConstAlpha()
{
   // GL_INTERPOLATE computes a0 x a2 + a1 x (1 - a2), so the order of arguments matters. With a
   // constant alpha of 0.25 the result is 0.25 of the texture and 0.75 of the previous stage.
   combineRGB(GL_INTERPOLATE_ARB, kTex, kPrev, kConstA);
   combineAlpha(GL_MODULATE, kPrevA, kTexA);
}

// Returns an empty string for a file that cannot be opened, is empty or exceeds the limit;
// tooLarge is set in the last case alone. The size is tested before the buffer is allocated.
std::string readShaderFile(const char* path, bool& tooLarge)
{
   tooLarge = false;
   File file;
   if (file.openPath(path, File::Read) != File::Ok)
      return std::string();
   const U32 size = file.sizeInBytes();
   std::string text;
   if (size > MaskShader::MaxShaderFileSize)
      tooLarge = true;
   else if (size > 0)
   {
      text.resize(size);
      U32 got = 0;
      file.readBytes(size, text.data(), &got);
      // A short read leaves fewer bytes than asked for, so the text is cut to what arrived.
      text.resize(got);
   }
   file.closeHandle();
   return text;
}

// The compile or link log of a failed object, for the one warning.
std::string shaderLog(U32 object, bool isProgram)
{
   GLint length = 0;
   if (isProgram)
      glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
   else
      glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
   if (length <= 0)
      return std::string();
   // The length reported by GL counts the closing null while the written count does not, hence the
   // second resize below.
   std::string log(size_t(length), '\0');
   GLsizei written = 0;
   if (isProgram)
      glGetProgramInfoLog(object, length, &written, log.data());
   else
      glGetShaderInfoLog(object, length, &written, log.data());
   log.resize(size_t(written > 0 ? written : 0));
   while (!log.empty() && (log.back() == '\n' || log.back() == '\r'))
      log.pop_back();
   return log;
}

// A new device or rendering context holds none of the objects of the one
// before: those kept across frames are checked again, and the mask program
// is built again there. Registered before main, so before any display is
// opened.
void contextMadeAgain()
{
   noteGLContextMade();
   MaskShader* mask = MaskShader::getInstance();
   // Forced, because the program number still held belongs to the context before and would
   // otherwise pass for a built program.
   if (mask->useShader)
      mask->loadShader(true);
}

// The comma expression installs the hook as a side effect of initialising this constant.
[[maybe_unused]] const bool gContextHookRegistered = (Video::glContextMadeHook = &contextMadeAgain, true);
} // namespace

// Works in two stages: build the program if there is none or force is set, then make it current
// and send its starting uniforms. A failure in the first stage clears useShader and
// shaderSupported and leaves the program number as it was. Waiting quads are flushed first so that
// they are drawn with the state they were queued under.
void MaskShader::loadShader(bool force)
{
   flushWaitingQuads();
   if (program == 0 || force)
   {
      if (!versionChecked)
      {
         // Errors left by earlier calls must not read as a failed query.
         for (U32 i = 0; i < 32 && glGetError() != GL_NO_ERROR; i++)
            ;
         const GLubyte* version = glGetString(GL_VERSION);
         const bool noError = glGetError() == GL_NO_ERROR;
         // The first character decides: "1.5" is refused and "2.1" accepted, since the shader
         // calls used here are core from GL 2.0. A query that raised an error leaves
         // versionChecked false, so the next build asks again.
         versionOk = noError && version && version[0] > '1';
         versionChecked = noError;
      }
      const U32 shader = versionOk ? glCreateShader(GL_FRAGMENT_SHADER) : 0;
      if (shader == 0)
      {
         // Clearing useShader is what sends applyRenderMode down the fixed-function path, and it
         // also stops a new build attempt on each draw.
         shaderSupported = false;
         useShader = false;
         return;
      }

      char path[1024];
      platformSprintf(path, sizeof(path), "%s/mask.frag", Platform::workingDirectory());
      bool tooLarge = false;
      const std::string source = readShaderFile(path, tooLarge);
      if (source.empty())
      {
         // Missing, empty or too large: the program path stays off.
         glDeleteShader(shader);
         shaderSupported = false;
         useShader = false;
         return;
      }

      const GLchar* text = source.c_str();
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      GLint compiled = GL_FALSE;
      glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);

      U32 newProgram = 0;
      GLint linked = GL_FALSE;
      // The log is fetched before the shader or program it belongs to is deleted.
      std::string log;
      if (compiled)
      {
         newProgram = glCreateProgram();
         glAttachShader(newProgram, shader);
         glLinkProgram(newProgram);
         glGetProgramiv(newProgram, GL_LINK_STATUS, &linked);
         if (!linked)
            log = shaderLog(newProgram, true);
      }
      else
         log = shaderLog(shader, false);
      // The program keeps the attached shader alive.
      glDeleteShader(shader);

      if (!compiled || !linked)
      {
         Con::printWarning("MaskShader: \"%s\" failed to %s; drawing without it. %s", path,
                           compiled ? "link" : "compile", log.c_str());
         if (newProgram)
            glDeleteProgram(newProgram);
         shaderSupported = false;
         useShader = false;
         return;
      }

      // A rebuilt program replaces the old one; a new context may hand out the
      // same name again, so it is always made current afresh.
      if (program && program != newProgram)
         glDeleteProgram(program);
      program = newProgram;
      // Zero marks the program as not yet current, so the second stage runs even when the new name
      // equals the old one.
      currentProgram = 0;
      shaderSupported = true;
   }

   // The usual path for repeated calls: the program is already in use and its uniforms are in step
   // with the cache.
   if (program == currentProgram)
      return;
   glUseProgram(program);
   // Each sampler gets the number of the texture unit it reads, the same numbers bindUnit uses in
   // applyRenderMode. These calls must follow glUseProgram.
   setUniform1i(program, "maske", 0);
   setUniform1i(program, "tex1", 1);
   setUniform1i(program, "tex2", 2);
   setUniform1i(program, "tex3", 3);
   setUniform1i(program, "tex4", 4);
   setUniform1i(program, "renderMode", S32(renderMode));
   // Uniforms of a newly current program are sent whether or not the cache
   // already holds white, so program and cache agree.
   const bool fresh = currentProgram == 0;
   for (U32 unit = 0; unit < NumUnits; unit++)
      setTexColor(unit, kWhite, fresh);
   glUniform1i(glGetUniformLocation(program, "invert"), 0);
   invert = false;
   currentProgram = program;
}

// Binds the textures and colours a mode needs, then changes the program's mode or the combiners if
// the mode differs from the last one. Textures and colours are handled on each call because they
// can change while the mode stays the same. Unit 0 is active on return.
void MaskShader::applyRenderMode(U32 mode, U32 mainTexture, U32 tex1, bool repeat1, U32 tex2, bool repeat2, U32 tex3,
                                 bool repeat3, U32 tex4, bool repeat4, const ColorF& color1, const ColorF& color2,
                                 const ColorF& ignoredColor, const ColorF& color4)
{
   flushWaitingQuads();
   (void)ignoredColor;
   if (useShader)
      loadShader(false);

   // Tested a second time because loadShader may just have switched it off.
   if (useShader)
   {
      auto bindUnit = [this](U32 unit, U32 texture, bool wrap)
      {
         activeUnit(unit);
         bindTexture(unit, texture, wrap);
      };
      // The mask goes to unit 0 and texN to unit N. Mode 5, for example, binds the mask, tex1,
      // tex2 and tex3; modes above 8 bind nothing.
      if (mode <= 8)
         bindUnit(0, mainTexture, true);
      if (mode >= 1 && mode <= 8)
         bindUnit(1, tex1, repeat1);
      if (mode == 2 || (mode >= 4 && mode <= 8))
         bindUnit(2, tex2, repeat2);
      if (mode == 5 || mode == 7 || mode == 8)
         bindUnit(3, tex3, repeat3);
      if (mode == 8)
         bindUnit(4, tex4, repeat4);

      // Colours are sent for the slots a mode uses: mode 8 sets slots 2 and 4, and mode 6 sets
      // none.
      if (mode == 1 || mode == 3)
         setTexColor(1, color1, false);
      else if (mode == 2 || mode == 4)
      {
         setTexColor(1, color1, false);
         setTexColor(2, color2, false);
      }
      else if (mode == 5 || mode == 7)
         setTexColor(2, color2, false);
      else if (mode == 8)
      {
         setTexColor(2, color2, false);
         setTexColor(4, color4, false);
      }

      if (mode != renderMode)
         setUniform1i(program, "renderMode", S32(mode));
      renderMode = mode;
      activeUnit(0);
      return;
   }

   // Fixed function: bind and enable the units of the mode, with their colours.
   auto useUnit = [this](U32 unit, U32 texture, bool wrap)
   {
      activeUnit(unit);
      enableTexture2D(unit);
      bindTexture(unit, texture, wrap);
   };
   // Modes without a case, such as 5 to 8, bind nothing on this path. Unit numbers differ from the
   // program path: in modes 1 to 4 tex1 is in unit 0 and the mask comes after the other textures.
   switch (mode)
   {
   case 0:
      useUnit(0, mainTexture, true);
      setTexEnvMode(0, GL_MODULATE);
      break;
   case 1:
   {
      ColorF c(color1.red * color.red, color1.green * color.green, color1.blue * color.blue,
               color1.alpha * color.alpha);
      // A translucent color1 sets the alpha alone: with 0.5 in both colours the product would be
      // 0.25, but 0.5 is used. With color1 opaque, the alpha is that of the current colour.
      if (color1.alpha < 1.0f)
         c.alpha = color1.alpha;
      useUnit(0, tex1, repeat1);
      setTexColor(0, c, false);
      useUnit(1, mainTexture, true);
      setTexColor(1, c, false);
      setColor(color);
      break;
   }
   case 2:
      useUnit(0, tex1, repeat1);
      setTexColor(0, color1, false);
      useUnit(1, tex2, repeat2);
      setTexColor(1, color2, false);
      useUnit(2, mainTexture, true);
      break;
   case 3:
      useUnit(0, tex1, repeat1);
      setTexColor(0, color1, false);
      useUnit(1, mainTexture, true);
      // The last stage of this mode reads no texel, yet a fixed-function unit runs its combiner
      // only while texturing is enabled on it, so the mask is bound again. Unit 3 in mode 4 and
      // unit 2 in mode 9 are filled for the same reason.
      useUnit(2, mainTexture, true);
      break;
   case 4:
      useUnit(0, tex1, repeat1);
      setTexEnvMode(0, GL_REPLACE);
      useUnit(1, tex2, repeat2);
      setTexColor(1, color2, false);
      useUnit(2, mainTexture, true);
      useUnit(3, mainTexture, true);
      break;
   case 9:
      useUnit(0, mainTexture, true);
      setTexEnvMode(0, GL_REPLACE);
      useUnit(1, tex1, true);
      setTexColor(1, color2, false);
      useUnit(2, tex1, true);
      break;
   default:
      break;
   }

   // Combiner settings stay in each unit, so they are sent only on a change of mode.
   if (mode != renderMode)
   {
      // A unit the cache holds off needs no call, nor a switch to it.
      auto unitOff = [this](U32 unit)
      {
         if (!textureEnabled[unit])
            return;
         activeUnit(unit);
         disableTexture2D(unit);
      };
      switch (mode)
      {
      case 0:
         unitOff(1);
         unitOff(2);
         unitOff(3);
         break;
      case 1:
         activeUnit(0);
         // Unit 0 tints tex1. Unit 1 lays it over the mask texture by the tinted alpha: at 0.25
         // the result is 0.25 of tex1 and 0.75 of the mask's colour.
         combineRGB(GL_MODULATE, kTex, kConst);
         combineAlpha(GL_MODULATE, kConstA, kTexA);
         activeUnit(1);
         combineRGB(GL_INTERPOLATE_ARB, kPrev, kTex, kPrevA);
         combineAlpha(GL_MODULATE, color1.alpha < 1.0f ? kPrimA : kPrevA, kTexA);
         unitOff(2);
         unitOff(3);
         break;
      case 2:
         activeUnit(0);
         // The tinted tex1 is mixed with tex2 by the alpha of color2 and then multiplied by the
         // primary colour. The final alpha is the mask's alone, replacing what the earlier stages
         // made.
         combineRGB(GL_MODULATE, kConst, kTex);
         combineAlpha(GL_MODULATE, kConstA, kTexA);
         activeUnit(1);
         combineMixByConstAlpha();
         activeUnit(2);
         combineRGB(GL_MODULATE, kPrev, kPrim);
         combineAlpha(GL_REPLACE, kTexA);
         unitOff(3);
         break;
      case 3:
         activeUnit(0);
         combineRGB(GL_MODULATE, kConst, kTex);
         combineAlpha(GL_REPLACE, kTexA);
         activeUnit(1);
         // Units 1 and 2 together make a screen blend: unit 1 yields (1 - a)(1 - b), and unit 2
         // inverts that and multiplies by the primary colour. For a = b = 0.5 the steps give 0.25,
         // then 0.75 under a white primary colour.
         combineRGB(GL_MODULATE, kPrevInv, kTexInv);
         glMatrixMode(GL_TEXTURE);
         // This affects the texture matrix of the active unit, unit 1.
         glLoadIdentity();
         activeUnit(2);
         combineRGB(GL_MODULATE, kPrevInv, kPrim);
         combineAlpha(GL_MODULATE, kPrevA, kPrimA);
         unitOff(3);
         break;
      case 4:
         // Unit 0 passes tex1 through by GL_REPLACE, unit 1 mixes in tex2 by color2's alpha, and
         // units 2 and 3 screen the result with the mask as in mode 3.
         activeUnit(1);
         combineMixByConstAlpha();
         activeUnit(2);
         combineRGB(GL_MODULATE, kPrevInv, kTexInv);
         combineAlpha(GL_MODULATE, kPrevA, kTexA);
         activeUnit(3);
         combineRGB(GL_MODULATE, kPrevInv, kPrim);
         combineAlpha(GL_MODULATE, kPrevA, kPrimA);
         break;
      case 9:
         // The main texture passes unit 0 unchanged, is mixed with tex1 by the alpha of color2,
         // and is then tinted by the primary colour.
         activeUnit(1);
         combineMixByConstAlpha();
         activeUnit(2);
         combineRGB(GL_MODULATE, kPrev, kPrim);
         combineAlpha(GL_MODULATE, kPrevA, kPrimA);
         unitOff(3);
         break;
      default:
         break;
      }
   }
   renderMode = mode;
   activeUnit(0);
}

// Puts GL and the cache into one known state, whatever was drawn before. Colours are sent with
// force set, so a cache that already holds white does not suppress the call.
void MaskShader::resetState()
{
   flushWaitingQuads();
   setColor(kWhite);
   disableBlend();
   disableTexture2D(0);
   glMatrixMode(GL_TEXTURE);
   for (U32 unit = 1; unit < NumUnits; unit++)
   {
      activeUnit(unit);
      glLoadIdentity();
      setTexColor(unit, kWhite, true);
      disableTexture2D(unit);
   }
   // Unit 0 comes last so that it stays active; its texture matrix is reset while GL_TEXTURE is
   // still the matrix mode.
   activeUnit(0);
   setTexColor(0, kWhite, true);
   glLoadIdentity();
   glMatrixMode(GL_MODELVIEW);
   for (U32 unit = 0; unit < NumUnits; unit++)
   {
      boundTexture[unit] = 0;
      repeat[unit] = false;
   }
   // Mode 10 has no case and binds nothing. Recording it makes the next real mode count as a
   // change, so its combiners or uniform are sent again.
   applyRenderMode(10, 0, 0, false, 0, false, 0, false, 0, false, kWhite, kWhite, kWhite, kWhite);
   setWrapMode(GL_CLAMP);
   setTexEnvMode(0, GL_REPLACE);
   if (shaderSupported)
      unbindProgram();
}

// Switching on forces a build, so an edited mask.frag is picked up. If that build fails,
// loadShader turns the flag off again and getUseShader reports false.
ConsoleFunction(setCorvidUseShader, void, 2, 2, "(bool on) Switches the mask fragment program on or off.")
{
   MaskShader* shader = MaskShader::getInstance();
   shader->useShader = platformAtob(argv[1]);
   if (shader->useShader)
      shader->loadShader(true);
}

ConsoleFunction(getUseShader, bool, 1, 1, "() True while the mask fragment program is switched on.")
{
   return MaskShader::getInstance()->useShader;
}

ConsoleFunction(getShaderSupport, bool, 1, 1, "() False once the mask fragment program failed to load.")
{
   return MaskShader::getInstance()->shaderSupported;
}
