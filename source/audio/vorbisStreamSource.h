/*
 * Decodes with libvorbisfile and counts the PCM bytes left, so the end is flagged while the last
 * piece is filled.
 */
#pragma once
// A streamed Ogg Vorbis file, decoded ahead into the queue.
#include <vorbis/vorbisfile.h>

#include "audio/audioFileStreamSource.h"

class VorbisStreamSource : public AudioFileStreamSource
{
 public:
   explicit VorbisStreamSource(const char* filename);
   ~VorbisStreamSource() override;

   bool initStream() override;
   void freeStream() override;
   F32 GetElapsedTime() override;
   F32 GetTotalTime() override;

 protected:
   bool fillBuffer(ALuint buffer, bool& filled) override;
   void rewind() override;

 private:
   // The largest S64 when the stream cannot seek; only the decoder ends it then.
   S64 mTotalBytes = 0;
   S64 mRemainingBytes = 0;
   bool mDecoderOpen = false;
   OggVorbis_File mVorbisFile = {};
};
