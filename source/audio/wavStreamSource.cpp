// WAV streaming: pieces of the file's samples through the queue of 16 buffers.
#include "audio/wavStreamSource.h"

#include <vector>

#include "audio/audioFileReaders.h"
#include "console/console.h"
#include "core/stream.h"

WavStreamSource::WavStreamSource(const char* filename) : AudioFileStreamSource(filename) {}

// Closing is safe at any stage, also after a failed open.
WavStreamSource::~WavStreamSource() { freeStream(); }

bool WavStreamSource::initStream()
{
   if (!openFile())
      return false;

   // The canonical layout: a 16-byte "fmt " chunk directly followed by "data".
   U32 riffId = 0, riffSize = 0, waveId = 0, fmtId = 0, fmtSize = 0, byteRate = 0, sampleRate = 0, dataId = 0,
       dataSize = 0;
   U16 formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
   const bool headerRead = mStream->read(&riffId) && mStream->read(&riffSize) && mStream->read(&waveId) &&
                           mStream->read(&fmtId) && mStream->read(&fmtSize) && mStream->read(&formatTag) &&
                           mStream->read(&channels) && mStream->read(&sampleRate) && mStream->read(&byteRate) &&
                           mStream->read(&blockAlign) && mStream->read(&bitsPerSample) && mStream->read(&dataId) &&
                           mStream->read(&dataSize);
   if (!headerRead)
   {
      freeStream();
      return false;
   }
   if (channels == 1)
      mFormat = bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
   else
      mFormat = bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
   mFrequency = ALsizei(sampleRate);
   mDataStart = mStream->getPosition();
   // A size past the end of the file (a cut file) streams what is there, in
   // whole sample frames, the only pieces AL takes.
   const U32 streamSize = mStream->getStreamSize();
   mTotalBytes = getMin(dataSize, streamSize > mDataStart ? streamSize - mDataStart : 0);
   mTotalBytes -= mTotalBytes % alFormatFrameBytes(mFormat);
   mRemainingBytes = mTotalBytes;

   if (!makeBuffers())
      return false;
   U32 filled = 0;
   while (filled < NumBuffers && !mEndOfData)
   {
      bool unused = false;
      if (!fillBuffer(mBufferList[filled], unused))
      {
         freeStream();
         return false;
      }
      filled++;
   }
   return queueAndStart(filled);
}

bool WavStreamSource::fillBuffer(ALuint buffer, bool& filled)
{
   const U32 piece = getMin(mRemainingBytes, BufferSize);
   if (piece == mRemainingBytes)
      mEndOfData = true;
   std::vector<U8> data(piece);
   if (piece && !mStream->read(piece, data.data()))
   {
      mEndOfData = true;
      return false;
   }
   mRemainingBytes -= piece;
   alBufferData(buffer, mFormat, data.data(), ALsizei(piece), mFrequency);
   filled = true;
   return alGetError() == AL_NO_ERROR;
}

void WavStreamSource::rewind()
{
   mStream->setPosition(mDataStart);
   mRemainingBytes = mTotalBytes;
}

void WavStreamSource::freeStream() { closeFile(); }

F32 WavStreamSource::GetElapsedTime()
{
   Con::printMessage("GetElapsedTime not implemented in WaveStreams yet");
   return -1.0f;
}

F32 WavStreamSource::GetTotalTime()
{
   Con::printMessage("GetTotalTime not implemented in WaveStreams yet");
   return -1.0f;
}
