#pragma once
// The entry whose create function the resource manager is running, so that
// a reader can name the file in its error messages.

/// "path/name" of the entry being constructed; "" outside construction.
const char* resourceBeingConstructed();
