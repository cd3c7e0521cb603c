#pragma once
// Hash functions for the engine's own hash tables.
#include "platform/types.h"

/// Bob Jenkins' lookup2 hash of length bytes, seeded with initialValue.
U32 lookup2Hash(const void* data, U32 length, U32 initialValue);
