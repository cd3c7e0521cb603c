#pragma once
// vorbisfile reads Ogg data through these callbacks over an engine stream.
#include <vorbis/vorbisfile.h>

class Stream;

/// Read, and seek and tell only when the stream can report its position; no close.
ov_callbacks oggStreamCallbacks(Stream& stream);
/// The suffix of the streaming error for a decoder error code.
const char* oggOpenErrorSuffix(int error);
