#pragma once
// Fixed-width types used throughout the engine. Formats on disk and on the
// wire use these widths exactly; sizes of in-memory records come from sizeof.
#include <cstddef>
#include <cstdint>

typedef std::int8_t S8;
typedef std::uint8_t U8;
typedef std::int16_t S16;
typedef std::uint16_t U16;
typedef std::int32_t S32;
typedef std::uint32_t U32;
typedef std::int64_t S64;
typedef std::uint64_t U64;
typedef float F32;
typedef double F64;

typedef char UTF8;
typedef std::uint16_t UTF16;
typedef std::uint32_t UTF32;

/// An interned string: equal strings from the string table share one address.
typedef const char* StringTableEntry;

static_assert(sizeof(F32) == 4 && sizeof(F64) == 8, "IEEE float widths expected");

constexpr U32 U32_MAX = 0xFFFFFFFFu;
constexpr S32 S32_MAX = 0x7FFFFFFF;
constexpr S32 S32_MIN = -S32_MAX - 1;
constexpr U16 U16_MAX = 0xFFFF;
constexpr S16 S16_MAX = 0x7FFF;
constexpr S16 S16_MIN = -S16_MAX - 1;
constexpr U8 U8_MAX = 0xFF;
constexpr F32 F32_MAX = 3.402823466e+38f;
constexpr F32 F32_MIN = 1.175494351e-38f;

template <typename T, std::size_t N> constexpr std::size_t dArrayCount(const T (&)[N]) { return N; }

#define BIT(x) (1u << (x))

template <typename T> inline const T& getMin(const T& a, const T& b) { return a < b ? a : b; }
template <typename T> inline const T& getMax(const T& a, const T& b) { return a > b ? a : b; }
