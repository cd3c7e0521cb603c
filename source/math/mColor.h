#pragma once
// 8-bit and float colours. Alpha defaults to opaque.
#include "math/mMathFn.h"

class ColorF;

class ColorI
{
 public:
   U8 red = 0;
   U8 green = 0;
   U8 blue = 0;
   U8 alpha = 255;

   constexpr ColorI() = default;
   constexpr ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}

   void set(U8 r, U8 g, U8 b, U8 a = 255)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }
   /// Each channel divided by 255.
   ColorF toColorF() const;

   bool operator==(const ColorI& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorI& c) const { return !(*this == c); }
};

class ColorF
{
 private:
   static U8 channelToU8(F32 c) { return U8(S32(c * 255.0f + 0.5f)); }

 public:
   F32 red = 0.0f;
   F32 green = 0.0f;
   F32 blue = 0.0f;
   F32 alpha = 1.0f;

   constexpr ColorF() = default;
   constexpr ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}

   void set(F32 r, F32 g, F32 b, F32 a = 1.0f)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }
   /// Limits every channel to 0..1.
   void clamp()
   {
      red = mathClampF(red, 0.0f, 1.0f);
      green = mathClampF(green, 0.0f, 1.0f);
      blue = mathClampF(blue, 0.0f, 1.0f);
      alpha = mathClampF(alpha, 0.0f, 1.0f);
   }
   /// Each channel x * 255 + 0.5, truncated (through a 32-bit integer, as the
   /// processor does, so channels outside 0..1 wrap rather than being undefined).
   ColorI toColorI() const
   {
      return ColorI(channelToU8(red), channelToU8(green), channelToU8(blue), channelToU8(alpha));
   }

   ColorF operator+(const ColorF& c) const
   {
      return ColorF(red + c.red, green + c.green, blue + c.blue, alpha + c.alpha);
   }
   ColorF operator-(const ColorF& c) const
   {
      return ColorF(red - c.red, green - c.green, blue - c.blue, alpha - c.alpha);
   }
   ColorF operator*(F32 s) const { return ColorF(red * s, green * s, blue * s, alpha * s); }
   bool operator==(const ColorF& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorF& c) const { return !(*this == c); }
};

inline ColorF ColorI::toColorF() const { return ColorF(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f); }

static_assert(sizeof(ColorI) == 4 && sizeof(ColorF) == 16);
