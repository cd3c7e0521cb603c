/*
 * Uploads the file's samples undecoded in buffer-sized pieces; rewinding seeks back to mDataStart.
 */
#pragma once
// A streamed WAV file with the canonical 44-byte header.
#include "audio/audioFileStreamSource.h"

class WavStreamSource : public AudioFileStreamSource
{
 public:
   explicit WavStreamSource(const char* filename);
   ~WavStreamSource() override;

   bool initStream() override;
   void freeStream() override;
   F32 GetElapsedTime() override;
   F32 GetTotalTime() override;

 protected:
   bool fillBuffer(ALuint buffer, bool& filled) override;
   void rewind() override;

 private:
   // Cut to what the file holds, then down to whole sample frames.
   U32 mTotalBytes = 0;
   U32 mRemainingBytes = 0;
   U32 mDataStart = 0;
};
