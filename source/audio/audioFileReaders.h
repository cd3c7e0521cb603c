#pragma once
// The sound file readers behind audio buffers: they turn a RIFF WAV file
// (uncompressed PCM) or an Ogg Vorbis file into whole PCM samples for AL.
#include <vector>

#include "platform/platformAL.h"
#include "platform/types.h"

class Stream;

struct PcmSamples
{
   ALenum format = 0;
   ALsizei frequency = 0;
   std::vector<U8> data;
};

/// Reads the samples of a WAV file; false without PCM sample data. Every
/// chunk size is checked against its chunk and the file, so a damaged file
/// never reads past its end.
bool readWavSamples(Stream& stream, PcmSamples& samples);
/// Decodes an Ogg Vorbis file whole into 16-bit samples; false when it is not one.
bool readOggSamples(Stream& stream, PcmSamples& samples);
/// Bytes of one sample frame of an AL format (0 for an unknown format).
U32 alFormatFrameBytes(ALenum format);
