#pragma once
// The process-wide cache of blending, colour and texture-unit GL state used by
// the 2D scene renderers: each setter remembers what it last gave to GL and
// skips calls that would change nothing. GL state changed elsewhere is not seen.
// The same object owns the mask fragment program and the render modes built on
// the cache (maskShader.cpp).
#include "math/mColor.h"
#include "platform/types.h"

class MaskShader
{
 public:
   static constexpr U32 NumUnits = 5;

   bool textureEnabled[NumUnits];
   U32 boundTexture[NumUnits];
   U32 envMode[NumUnits];
   ColorF texColor[NumUnits];
   bool repeat[NumUnits];
   bool blendEnabled;
   U32 blendSrc;
   U32 blendDst;
   ColorF color;
   bool useShader;
   bool invert;
   bool versionChecked;
   bool versionOk;
   bool shaderSupported;
   U32 renderMode;
   U32 program;
   U32 currentProgram;

   MaskShader();

   /// The one instance, made on first use and deleted at process exit.
   static MaskShader* getInstance();
   static void releaseInstance();

   void enableBlend();
   void disableBlend();
   void setBlendFunc(U32 src, U32 dst);
   /// Always reaches GL; the value is only recorded.
   void setColor(const ColorF& inColor);
   /// Both act on the texture unit that is active in GL.
   void enableTexture2D(U32 unit);
   void disableTexture2D(U32 unit);
   /// Binds only on a change, but always sets the wrap modes of the bound texture.
   void bindTexture(U32 unit, U32 glTexture, bool inRepeat);
   void setWrapMode(U32 mode);
   void setTexEnvMode(U32 unit, U32 mode);
   void setTexColor(U32 unit, const ColorF& inColor, bool force);
   void setInvert(bool value);
   void unbindProgram();

   /// Builds "/mask.frag" of the working folder into a program (again when
   /// forced) and makes it current. Any failure switches the program path off.
   void loadShader(bool force);
   /// Sets up texture units and combiners (or the program) for one draw in
   /// render mode 0-10. Texture 0 means none.
   void applyRenderMode(U32 mode, U32 mainTexture, U32 tex1, bool repeat1, U32 tex2, bool repeat2, U32 tex3,
                        bool repeat3, U32 tex4, bool repeat4, const ColorF& color1, const ColorF& color2,
                        const ColorF& ignoredColor, const ColorF& color4);
   /// Back to the plain state after masked drawing.
   void resetState();

   /// Largest "/mask.frag" that is read.
   static constexpr U32 MaxShaderFileSize = 10000;

 private:
   static MaskShader* smInstance;
};
