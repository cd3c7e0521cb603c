#pragma once
// 8-bit and float colours. Alpha defaults to opaque.
#include <limits>
#include <type_traits>

#include "math/mMathFn.h"

class ColorF;

/// The four channels of both colour types, over the channel type.
template <class T> class ColorBase
{
 public:
   /// Full alpha: 1 for float channels, the largest value for integer ones. A
   /// member rather than a template argument, as clang 14 takes no float ones.
   static constexpr T Opaque = std::is_floating_point_v<T> ? T(1) : std::numeric_limits<T>::max();

   T red = T(0);
   T green = T(0);
   T blue = T(0);
   T alpha = Opaque;

   constexpr ColorBase() = default;
   constexpr ColorBase(T r, T g, T b, T a = Opaque) : red(r), green(g), blue(b), alpha(a) {}

   void set(T r, T g, T b, T a = Opaque)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }

   bool operator==(const ColorBase& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorBase& c) const { return !(*this == c); }
};

class ColorI : public ColorBase<U8>
{
 public:
   using ColorBase::ColorBase;

   /// Each channel divided by 255.
   ColorF toColorF() const;
};

class ColorF : public ColorBase<F32>
{
 private:
   static U8 channelToU8(F32 c) { return U8(S32(c * 255.0f + 0.5f)); }

 public:
   using ColorBase::ColorBase;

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
};

inline ColorF ColorI::toColorF() const { return ColorF(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f); }

static_assert(sizeof(ColorI) == 4 && sizeof(ColorF) == 16);
static_assert(ColorI::Opaque == 255 && ColorF::Opaque == 1.0f);
