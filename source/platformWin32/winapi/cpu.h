#pragma once
// Stand-in for the processor identification instruction, the cycle counter and
// the display adapter enumeration.
#include "platform/types.h"

namespace winapi
{
struct CpuIdentity
{
   char vendor[13] = {}; ///< 12-character vendor text, empty without identification
   U32 signature = 0;    ///< family and model bits (value & 0xFF0)
   U32 features = 0;     ///< leaf 1 feature bits, bit 31 from the extended leaf (3DNow)
};

/// Identification by the CPUID instruction where the processor has it, else
/// from the system's processor description.
void identifyProcessor(CpuIdentity& out);
/// The identity from a /proc/cpuinfo-style text ("vendor_id", "cpu family",
/// "model" and "flags" lines of the first processor).
void parseProcessorDescription(const char* text, CpuIdentity& out);

/// Whether readCycleCounter() counts processor cycles.
bool hasCycleCounter();
U64 readCycleCounter();

struct DisplayAdapter
{
   char deviceId[128] = {}; ///< e.g. "PCI\VEN_10DE&DEV_0A20"
   bool primary = false;
};
/// The adapter at index; false past the last one.
bool enumDisplayAdapter(U32 index, DisplayAdapter& out);
} // namespace winapi
