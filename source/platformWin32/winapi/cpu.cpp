// Processor identification over CPUID (GCC's cpuid.h) or /proc/cpuinfo, the
// time-stamp counter, and display adapters from the kernel's DRM devices.
#include "platformWin32/winapi/cpu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
// Left undefined on other processors, where #if reads it as 0, so identification falls back to
// /proc/cpuinfo and the cycle counter reads 0.
#define PLX_HAS_CPUID 1
#endif

namespace winapi
{
namespace
{
// Reads until fread returns nothing instead of asking for the size first, because files under
// /proc and /sys do not report their real length. A file that cannot be opened gives an empty
// string, which enumDisplayAdapter takes as "no such card".
std::string readWholeFile(const char* path)
{
   std::string text;
   if (FILE* f = std::fopen(path, "r"))
   {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
         text.append(buffer, n);
      std::fclose(f);
   }
   return text;
}

// The value after the ':' of a "key : value" line, trimmed; empty when absent.
std::string fieldValue(const std::string& line)
{
   // Splits at the first colon, so a value may itself contain colons.
   const size_t colon = line.find(':');
   if (colon == std::string::npos)
      return std::string();
   size_t start = line.find_first_not_of(" \t", colon + 1);
   if (start == std::string::npos)
      return std::string();
   size_t end = line.find_last_not_of(" \t\r");
   return line.substr(start, end + 1 - start);
}

// The text before the colon without trailing blanks, or the whole line when it has no colon. "cpu
// family\t: 6" gives "cpu family". Callers compare the whole key, so a "model name" line is not
// mistaken for "model".
std::string fieldKey(const std::string& line)
{
   const size_t colon = line.find(':');
   std::string key = line.substr(0, colon == std::string::npos ? line.size() : colon);
   const size_t end = key.find_last_not_of(" \t");
   return end == std::string::npos ? std::string() : key.substr(0, end + 1);
}

// Finds the word only where blanks or the ends of the text surround it. Looking for "sse" in "sse2
// sse", the hit at 0 is rejected because '2' follows, the search resumes at 3, and the hit at 5 is
// accepted. A plain find would report sse for a processor that lists only sse2.
bool hasFlagWord(const std::string& flags, const char* word)
{
   const size_t len = std::strlen(word);
   size_t pos = 0;
   while ((pos = flags.find(word, pos)) != std::string::npos)
   {
      const bool startOk = pos == 0 || flags[pos - 1] == ' ' || flags[pos - 1] == '\t';
      const bool endOk = pos + len == flags.size() || flags[pos + len] == ' ' || flags[pos + len] == '\t';
      if (startOk && endOk)
         return true;
      pos += len;
   }
   return false;
}
} // namespace

// Walks the text line by line and collects family and model until the block ends, then packs them
// into the signature: family in bits 8 to 11, the low four bits of the model in bits 4 to 7.
// Family 6 with model 158 gives 0x600 | 0xE0 = 0x6E0, and family 25 with model 33 gives 0xF10.
// Null or empty text leaves the identity empty with signature 0.
void parseProcessorDescription(const char* text, CpuIdentity& out)
{
   out = CpuIdentity();
   U32 family = 0, model = 0;
   const std::string all = text ? text : "";
   size_t pos = 0;
   while (pos < all.size())
   {
      size_t end = all.find('\n', pos);
      if (end == std::string::npos)
         end = all.size();
      const std::string line = all.substr(pos, end - pos);
      pos = end + 1;
      // Only the first processor's block counts.
      if (line.find_first_not_of(" \t\r") == std::string::npos)
      {
         // Blank lines before anything useful was read are skipped; the block counts as finished
         // only once a vendor or a known flag has been found.
         if (out.vendor[0] || out.features)
            break;
         continue;
      }
      const std::string key = fieldKey(line);
      const std::string value = fieldValue(line);
      if (key == "vendor_id")
         std::snprintf(out.vendor, sizeof(out.vendor), "%s", value.c_str());
      else if (key == "cpu family")
         family = U32(std::strtoul(value.c_str(), nullptr, 10));
      else if (key == "model")
         model = U32(std::strtoul(value.c_str(), nullptr, 10));
      else if (key == "flags")
      {
         // The bit numbers are the positions CPUID uses for these features, so callers can test
         // the mask the same way whichever source filled it.
         static const struct
         {
            const char* word;
            U32 bit;
         } kFlags[] = {{"fpu", 0}, {"tsc", 4}, {"mmx", 23}, {"sse", 25}, {"3dnow", 31}};
         for (const auto& f : kFlags)
            if (hasFlagWord(value, f.word))
               out.features |= 1u << f.bit;
      }
   }
   // Families past 15 report 15 in the base field, as CPUID does.
   out.signature = ((family > 15 ? 15 : family) << 8) | ((model & 15) << 4);
}

void identifyProcessor(CpuIdentity& out)
{
   out = CpuIdentity();
#if PLX_HAS_CPUID
   unsigned int eax, ebx, ecx, edx;
   // __get_cpuid_max reports 0 when the identification flag cannot be toggled.
   if (__get_cpuid_max(0, nullptr) == 0)
      return;
   // Leaf 0 returns the highest basic leaf in EAX and the vendor text in the order EBX, EDX, ECX,
   // which is why EDX is copied before ECX.
   __cpuid(0, eax, ebx, ecx, edx);
   std::memcpy(out.vendor, &ebx, 4);
   std::memcpy(out.vendor + 4, &edx, 4);
   std::memcpy(out.vendor + 8, &ecx, 4);
   out.vendor[12] = 0;
   if (eax >= 1)
   {
      __cpuid(1, eax, ebx, ecx, edx);
      // Drops the stepping in bits 0 to 3 and everything above the base family, leaving the same
      // layout that parseProcessorDescription builds.
      out.signature = eax & 0xFF0;
      out.features = edx;
   }
   const unsigned int maxExtended = __get_cpuid_max(0x80000000u, nullptr);
   // Leaf 0x80000001 may be queried only when the processor reports an extended range reaching
   // past 0x80000000.
   if (maxExtended > 0x80000000u)
   {
      __cpuid(0x80000001u, eax, ebx, ecx, edx);
      out.features |= edx & 0x80000000u;
   }
#else
   const std::string text = readWholeFile("/proc/cpuinfo");
   parseProcessorDescription(text.c_str(), out);
#endif
}

bool hasCycleCounter()
{
#if PLX_HAS_CPUID
   return true;
#else
   return false;
#endif
}

U64 readCycleCounter()
{
#if PLX_HAS_CPUID
   return U64(__rdtsc());
#else
   // A constant 0 would make every measured interval 0; hasCycleCounter tells callers when that is
   // the case.
   return 0;
#endif
}

// Counts the cards that have a readable vendor file, so index is a position among those and not
// the N of cardN. Callers can count up from 0 until the result is false; out is cleared first, so
// it is empty on failure.
bool enumDisplayAdapter(U32 index, DisplayAdapter& out)
{
   out = DisplayAdapter();
   // Graphics cards are /sys/class/drm/cardN; their connectors (cardN-HDMI-A-1) are skipped.
   U32 found = 0;
   for (U32 card = 0; card < 64; ++card)
   {
      char path[128];
      std::snprintf(path, sizeof(path), "/sys/class/drm/card%u/device/vendor", card);
      const std::string vendor = readWholeFile(path);
      if (vendor.empty())
         continue;
      // Card numbers may have gaps. With card0 and card2 present and index 1, card0 raises found
      // to 1, card1 is skipped as empty, and card2 matches.
      if (found++ != index)
         continue;
      std::snprintf(path, sizeof(path), "/sys/class/drm/card%u/device/device", card);
      const std::string device = readWholeFile(path);
      std::snprintf(path, sizeof(path), "/sys/class/drm/card%u/device/boot_vga", card);
      const std::string bootVga = readWholeFile(path);
      // The files hold text such as "0x10de"; base 16 accepts the prefix and stops at the line
      // end. An unreadable device file turns into DEV_0000.
      const unsigned long ven = std::strtoul(vendor.c_str(), nullptr, 16);
      const unsigned long dev = std::strtoul(device.c_str(), nullptr, 16);
      std::snprintf(out.deviceId, sizeof(out.deviceId), "PCI\\VEN_%04lX&DEV_%04lX", ven & 0xFFFF, dev & 0xFFFF);
      // A card without a boot_vga file counts as not primary.
      out.primary = !bootVga.empty() && bootVga[0] == '1';
      return true;
   }
   return false;
}
} // namespace winapi
