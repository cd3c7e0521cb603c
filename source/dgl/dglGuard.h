#pragma once
// While the 2D batch holds quads or owes GL a clip rectangle, every entry
// point of the GL, GLU and WGL tables is replaced by a wrapper that first
// releases the batch and then makes the call. The batch's own GL calls go
// through while the guard is suspended.
#include "platform/types.h"

namespace dgl::guard
{
/// Wraps every entry point (once; again after `uninstall`).
void install();
/// Puts back every entry point that still holds its wrapper.
void uninstall();
bool isInstalled();
/// False when the tables were bound or reset over the wrappers since
/// `install`, so that GL calls no longer release the batch.
bool wrappersInPlace();
/// True when the tables were bound or reset since `install`: the context the
/// batch was made for is gone.
bool tablesChanged();

/// While suspended the wrappers pass calls straight through.
class Suspend
{
 public:
   Suspend();
   ~Suspend();
   Suspend(const Suspend&) = delete;
   Suspend& operator=(const Suspend&) = delete;

 private:
   bool mWas;
};
} // namespace dgl::guard
