#pragma once
// Processor identification, the graphics layer's bitmap routines that depend on
// it, and the display adapter ids for card profiles.
#include "platform/types.h"

namespace Processor
{
enum Properties : U32
{
   PropC = BIT(0), ///< standard C routines, always present
   PropFPU = BIT(1),
   PropMMX = BIT(2),
   Prop3DNow = BIT(3),
   PropSSE = BIT(4),
   PropRDTSC = BIT(5), ///< time-stamp counter
};

struct Info
{
   U32 type = 0; ///< set, never read
   StringTableEntry name = nullptr;
   U32 mhz = 0;
   U32 properties = 0;
};

/// The one process-wide record, filled by init().
Info& info();

/// Detects the processor, prints what it found and installs the bitmap routines.
void init();

/// Name and property flags from the CPUID vendor text, signature (family and
/// model bits) and feature bits. The name is a literal; init() interns it.
void identify(const char* vendor, U32 signature, U32 features, const char*& name, U32& properties);

/// The speed reported for a measured MHz value: rounded to a multiple of 66.67
/// or of 50, whichever lies nearer (the former on a tie).
U32 roundSpeed(U32 measuredMhz);

/// Prints the name and speed lines and returns the speed to keep (200 when
/// nothing could be measured).
U32 reportSpeed(const char* name, U32 measuredMhz);

/// The measured clock from cycles counted over a second, as a 16-bit MHz value.
U32 cyclesToMhz(U64 cycles);

//------------------------------------------------------------------------------
// Bitmap routines. The graphics layer owns a table of them (entries 0 halve a
// 5-5-5-1 level, 1 halve an RGB level, 4 pack RGB into 5-5-5-1) and points these
// slots at its entries before init() runs; init() writes through the slots.

typedef void (*BitmapHalveRoutine)(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
typedef void (*BitmapPackRoutine)(const U8* rgb, U16* out, U32 pixelCount);

struct BitmapRoutineSlots
{
   BitmapHalveRoutine* halve5551 = nullptr;
   BitmapHalveRoutine* halveRGB = nullptr;
   BitmapPackRoutine* packRGBto5551 = nullptr;
};
BitmapRoutineSlots& bitmapRoutineSlots();

/// Each output pixel from the 2 x 2 block below it: red, green and blue the
/// truncated mean, alpha bit 0. A side of 1 uses its one row or column twice.
void halve5551(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
/// Each output byte the sum of the 2 x 2 source bytes shifted right by 2, for
/// levels at least 4 wide with neither side 1; other levels go to the routine
/// that was in the RGB slot before init() replaced it.
void halveRGBPacked(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
/// Top 5 bits of each channel: red to bits 11-15, green 6-10, blue 1-5, alpha 1.
/// out may share memory with rgb: each pixel is read before it is overwritten.
void packRGBto5551(const U8* rgb, U16* out, U32 pixelCount);
} // namespace Processor

namespace Platform
{
/// Reads the primary display adapter's vendor and device ids into $PCI_VEN and
/// $PCI_DEV ("VEN_xxxx", "DEV_xxxx", or the 0000 forms when unknown).
void initDisplayDeviceInfo();
} // namespace Platform
