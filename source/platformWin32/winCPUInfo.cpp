// Processor detection on this platform: identification, the timed clock speed,
// the bitmap routines installed for the graphics layer, and the display adapter ids.
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformCPU.h"
#include "platformWin32/winapi/cpu.h"
#include "platformWin32/winapi/time.h"

namespace Processor
{
namespace
{
// The RGB halving routine the packed version replaced; small levels go to it.
BitmapHalveRoutine sFallbackHalveRGB = nullptr;

// Keeps the processor busy for at least a second, so init() calls it only when the result can be
// used.
U32 timeClockMhz()
{
   // Count cycles over one second of the system tick count.
   const U32 startTick = winapi::getTickCount();
   const U64 startCycles = winapi::readCycleCounter();
   U32 tick;
   // Unsigned subtraction stays right when the tick counter wraps: from 4294967000 to 704 is 1000
   // ticks.
   do
      tick = winapi::getTickCount();
   while (tick - startTick < 1000);
   const U64 cycles = winapi::readCycleCounter() - startCycles;
   return cyclesToMhz(cycles);
}

// A portable 2 x 2 mean for levels the packed routine does not take.
void halveRGBSmall(const void* srcMip, void* dstMip, U32 srcHeight, U32 srcWidth)
{
   const U8* src = static_cast<const U8*>(srcMip);
   U8* dst = static_cast<U8*>(dstMip);
   // Halving rounds down but never reaches zero: 5 gives 2, and 1 stays 1.
   const U32 width = srcWidth > 1 ? srcWidth / 2 : 1;
   const U32 height = srcHeight > 1 ? srcHeight / 2 : 1;
   for (U32 y = 0; y < height; ++y)
   {
      // Clamping to the last row lets a level one pixel high use that row twice instead of reading
      // past the image. The columns below are treated alike.
      const U32 y0 = getMin(y * 2, srcHeight - 1), y1 = getMin(y * 2 + 1, srcHeight - 1);
      for (U32 x = 0; x < width; ++x)
      {
         const U32 x0 = getMin(x * 2, srcWidth - 1), x1 = getMin(x * 2 + 1, srcWidth - 1);
         for (U32 c = 0; c < 3; ++c)
         {
            const U32 sum = src[(y0 * srcWidth + x0) * 3 + c] + src[(y0 * srcWidth + x1) * 3 + c] +
                            src[(y1 * srcWidth + x0) * 3 + c] + src[(y1 * srcWidth + x1) * 3 + c];
            // Four bytes sum to at most 1020, so the shifted value fits a byte. The mean rounds
            // down: 10, 11, 11 and 11 sum to 43 and give 10.
            dst[(y * width + x) * 3 + c] = U8(sum >> 2);
         }
      }
   }
}
} // namespace

void halve5551(const void* srcMip, void* dstMip, U32 srcHeight, U32 srcWidth)
{
   const U16* src = static_cast<const U16*>(srcMip);
   U16* dst = static_cast<U16*>(dstMip);
   const U32 width = srcWidth > 1 ? srcWidth / 2 : 1;
   const U32 height = srcHeight > 1 ? srcHeight / 2 : 1;
   for (U32 y = 0; y < height; ++y)
   {
      const U32 y0 = getMin(y * 2, srcHeight - 1), y1 = getMin(y * 2 + 1, srcHeight - 1);
      for (U32 x = 0; x < width; ++x)
      {
         const U32 x0 = getMin(x * 2, srcWidth - 1), x1 = getMin(x * 2 + 1, srcWidth - 1);
         // The four source pixels of one output pixel; on a level one pixel wide or high some of
         // them are the same pixel.
         const U32 p[4] = {src[y0 * srcWidth + x0], src[y0 * srcWidth + x1], src[y1 * srcWidth + x0],
                           src[y1 * srcWidth + x1]};
         U32 r = 0, g = 0, b = 0;
         for (U32 k = 0; k < 4; ++k)
         {
            // The 5-bit channels are summed apart so that no carry spills into a neighbour. Each
            // sum is at most 124, which the later shift by 2 brings back to 31 or less.
            r += (p[k] >> 11) & 31;
            g += (p[k] >> 6) & 31;
            b += (p[k] >> 1) & 31;
         }
         dst[y * width + x] = U16(((r >> 2) << 11) | ((g >> 2) << 6) | ((b >> 2) << 1));
      }
   }
}

void halveRGBPacked(const void* srcMip, void* dstMip, U32 srcHeight, U32 srcWidth)
{
   // The loop below always reads two rows and two columns per output pixel, so a single row must
   // not reach it. Narrow levels go the same way, to the routine init() saved or, without one, to
   // halveRGBSmall.
   if (srcWidth < 4 || srcHeight == 1)
   {
      (sFallbackHalveRGB ? sFallbackHalveRGB : halveRGBSmall)(srcMip, dstMip, srcHeight, srcWidth);
      return;
   }
   const U8* src = static_cast<const U8*>(srcMip);
   U8* dst = static_cast<U8*>(dstMip);
   const U32 rowBytes = srcWidth * 3;
   const U32 width = srcWidth / 2;
   const U32 height = srcHeight / 2;
   for (U32 y = 0; y < height; ++y)
   {
      // Rows are taken in pairs, so an odd last row is left out, as is an odd last column: a width
      // of 5 gives 2 output pixels from columns 0 to 3.
      const U8* top = src + (y * 2) * rowBytes;
      const U8* bottom = top + rowBytes;
      U8* out = dst + y * width * 3;
      // Two source pixels span 6 bytes, so for x = 1 and c = 0 bytes 6 and 9 of both rows are
      // averaged.
      for (U32 x = 0; x < width; ++x)
         for (U32 c = 0; c < 3; ++c)
            out[x * 3 + c] = U8((top[x * 6 + c] + top[x * 6 + 3 + c] + bottom[x * 6 + c] + bottom[x * 6 + 3 + c]) >> 2);
   }
}

void packRGBto5551(const U8* rgb, U16* out, U32 pixelCount)
{
   for (U32 i = 0; i < pixelCount; ++i)
   {
      const U32 r = rgb[i * 3 + 0] >> 3;
      const U32 g = rgb[i * 3 + 1] >> 3;
      const U32 b = rgb[i * 3 + 2] >> 3;
      // Each channel keeps its top five bits and the lowest bit is always set: 255, 128, 0 become
      // 31, 16, 0 and pack to 64513.
      out[i] = U16((r << 11) | (g << 6) | (b << 1) | 1u);
   }
}

void init()
{
   Con::printMessage("Processor Init:");

   Info& record = info();
   record.type = 0;
   record.name = nullptr;
   record.mhz = 0;
   record.properties = PropC;

   winapi::CpuIdentity identity;
   winapi::identifyProcessor(identity);

   // Has no value yet, so identify() must set it on every path before it is read below.
   const char* name;
   identify(identity.vendor, identity.signature, identity.features, name, record.properties);
   // Without a string table the record keeps the pointer from identify(), which then has to stay
   // valid as long as the record is used.
   record.name = _StringTable ? StringTable_insert(name) : name;

   U32 measured = 0;
   // Timing needs both property bits and a usable counter; otherwise the one-second loop is
   // skipped and reportSpeed() is given 0.
   if ((record.properties & PropRDTSC) && (record.properties & PropFPU) && winapi::hasCycleCounter())
      measured = timeClockMhz();
   record.mhz = reportSpeed(record.name, measured);

   if (record.properties & PropFPU)
      Con::printMessage("   FPU detected");
   if (record.properties & PropMMX)
      Con::printMessage("   MMX detected");
   if (record.properties & Prop3DNow)
      Con::printMessage("   3DNow detected");
   if (record.properties & PropSSE)
      Con::printMessage("   SSE detected");
   Con::printMessage(" ");

   // Each slot is a pointer to a routine pointer and may be null, hence the tests. The 5551
   // halving goes in on any processor, the other two only with MMX.
   BitmapRoutineSlots& slots = bitmapRoutineSlots();
   if (slots.halve5551)
      *slots.halve5551 = halve5551;
   if (record.properties & PropMMX)
   {
      if (slots.halveRGB)
      {
         // On a second init() the slot already holds halveRGBPacked. Saving that as its own
         // fallback would make small levels recurse without end.
         if (*slots.halveRGB != halveRGBPacked)
            sFallbackHalveRGB = *slots.halveRGB;
         *slots.halveRGB = halveRGBPacked;
      }
      if (slots.packRGBto5551)
         *slots.packRGBto5551 = packRGBto5551;
   }
}
} // namespace Processor

void Platform::initDisplayDeviceInfo()
{
   Con::printMessage("Reading Display Device information...");

   // The primary adapter, or the last one enumerated when none is marked.
   winapi::DisplayAdapter adapter, current;
   // The copy is made before the primary test, so the loop leaves either the marked adapter or the
   // last one listed.
   for (U32 i = 0; winapi::enumDisplayAdapter(i, current); ++i)
   {
      adapter = current;
      if (current.primary)
         break;
   }
   Con::printMessage("   Primary Display Device Found:");

   // Eight characters and a terminator. The zero ids stay when the adapter's id string lacks the
   // marker; otherwise the marker and the four characters after it are copied, so
   // "VEN_1234&DEV_5678" yields "VEN_1234" and "DEV_5678".
   char vendor[9] = "VEN_0000";
   char device[9] = "DEV_0000";
   if (const char* v = platformStrstr(adapter.deviceId, "VEN_"))
      platformSprintf(vendor, sizeof(vendor), "%.8s", v);
   if (const char* d = platformStrstr(adapter.deviceId, "DEV_"))
      platformSprintf(device, sizeof(device), "%.8s", d);
   Con::printMessage("      Vendor Id: %s", vendor);
   Con::printMessage("      Device Id: %s", device);
   Con::setVariable("$PCI_VEN", vendor);
   Con::setVariable("$PCI_DEV", device);
}

ConsoleFunction(initDisplayDeviceInfo, void, 1, 1, "() Sets $PCI_VEN and $PCI_DEV from the primary display adapter.")
{
   Platform::initDisplayDeviceInfo();
}
