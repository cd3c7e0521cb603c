// The portable part of processor detection: names, speed rounding and the
// speed report.
#include "platform/platformCPU.h"

#include "console/console.h"
#include "platform/platform.h"

namespace Processor
{
// Turns raw processor data into a name, property flags and a clock speed, and prints the speed to
// the console. A cycle count goes through cyclesToMhz() to a MHz figure, which reportSpeed()
// passes through roundSpeed() before printing and returning it. identify() works separately, from
// its arguments alone, and stores nothing. The shared state is two function-local statics, each
// built on first use and handed out by reference, so callers all see the same record and slots.
Info& info()
{
   static Info record;
   return record;
}

void identify(const char* vendor, U32 signature, U32 features, const char*& name, U32& properties)
{
   // These defaults stand for a vendor that matches none of the branches below, so both outputs
   // are always set.
   name = "Unknown x86 Compatible";
   properties = PropC;
   if (features & BIT(0))
      properties |= PropFPU;
   if (features & BIT(4))
      properties |= PropRDTSC;
   if (features & BIT(23))
      properties |= PropMMX;

   // Family is bits 8-11 and model bits 4-7: signature 0x673 gives family 6, model 7, an Intel
   // Pentium III.
   const U32 family = (signature >> 8) & 15;
   const U32 model = (signature >> 4) & 15;

   if (platformStricmp(vendor, "GenuineIntel") == 0)
   {
      if (features & BIT(25))
         properties |= PropSSE;
      switch (family)
      {
      case 4:
         name = "Intel 486 class";
         break;
      case 5:
         if (model >= 1 && model <= 3)
            name = "Intel Pentium";
         else if (model == 4)
            name = "Intel Pentium MMX";
         else
            name = "Intel (unknown, Pentium family)";
         break;
      case 6:
         if (model == 1)
            name = "Intel Pentium Pro";
         else if (model == 3 || model == 5)
            name = "Intel Pentium II";
         else if (model == 6)
            name = "Intel Pentium Celeron";
         else if (model == 7 || model == 8 || model == 10 || model == 11)
            name = "Intel Pentium III";
         else
            name = "Intel (unknown, Pentium Pro/II/III family)";
         break;
      case 15:
         name = "Intel Pentium 4";
         break;
      default:
         name = "Intel (unknown)";
         break;
      }
   }
   else if (platformStricmp(vendor, "AuthenticAMD") == 0)
   {
      if (features & BIT(31))
         properties |= Prop3DNow;
      if (features & BIT(25))
         properties |= PropSSE;
      if (family == 5)
      {
         if (model <= 3)
            name = "AMD K5";
         else if (model <= 7)
            name = "AMD K6";
         else if (model == 8)
            name = "AMD K6-2";
         else
            name = "AMD K6-3";
      }
      else if (family == 6)
         name = "AMD Athlon";
      else
         name = "AMD (unknown)";
   }
   else if (platformStricmp(vendor, "CyrixInstead") == 0)
   {
      // Cases compare the whole signature, low four bits included, not the family and model taken
      // from it.
      switch (signature)
      {
      case 0x440:
         name = "Cyrix Media GX";
         break;
      case 0x520:
         name = "Cyrix 6x86";
         break;
      case 0x540:
         name = "Cyrix GXm";
         break;
      case 0x600:
         name = "Cyrix 6x86mx/MII";
         break;
      default:
         name = "Cyrix (unknown)";
         break;
      }
   }
}

U32 roundSpeed(U32 measured)
{
   const S32 m = S32(measured);
   // Works in thirds of a MHz, where a step is 200: 733 gives 2299 / 200 = 11, then 2200 / 3 =
   // 733.
   const S32 a = ((m * 3 + 100) / 200 * 200) / 3; // multiples of 66.67 MHz
   const S32 b = (m + 25) / 50 * 50;              // multiples of 50 MHz
   const S32 da = a > m ? a - m : m - a;
   const S32 db = b > m ? b - m : m - b;
   if (db >= da)
      return a == 666 ? 667u : U32(a);
   // For 848 the candidates are 866 and 850, so 850 wins with a distance of 2 against 18.
   return U32(b);
}

U32 cyclesToMhz(U64 cycles)
{
   // Scales the count up by 0.1%; the added 0.5 makes the truncation below round to nearest, so
   // 733,000,000 cycles give 734.
   const F64 mhz = F64(cycles) * 1001.0 / 1000.0 / 1000000.0 + 0.5;
   return U32(U16(U64(mhz)));
}

U32 reportSpeed(const char* name, U32 measured)
{
   if (measured == 0)
   {
      Con::printMessage("   %s, (Unknown) Mhz", name);
      return 200;
   }

   const U32 speed = roundSpeed(measured);
   if (speed < 1000)
      Con::printMessage("   %s, ~%d Mhz", name, S32(speed));
   else
      Con::printMessage("   %s, ~%.2f Ghz", name, speed / 1000.0);
   // The raw figure is printed only when rounding changed it.
   if (speed != measured)
   {
      if (measured < 1000)
         Con::printMessage("     (timed at roughly %d Mhz)", S32(measured));
      else
         Con::printMessage("     (timed at roughly %.2f Ghz)", measured / 1000.0);
   }
   return speed;
}

BitmapRoutineSlots& bitmapRoutineSlots()
{
   static BitmapRoutineSlots slots;
   return slots;
}
} // namespace Processor
