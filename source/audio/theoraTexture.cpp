// The Theora video player: Ogg demultiplexing, Theora pictures into two
// textures on a play thread, and Vorbis sound into the audio layer.
#include "audio/theoraTexture.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/oggMixedStreamSource.h"
#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"
#include "platform/platformMutex.h"
#include "platform/platformSemaphore.h"
#include "platform/platformThread.h"
#include "platform/platformTimer.h"
#include "platform/profiler.h"

namespace
{
constexpr U32 ReadChunk = 4096;
// Upper bound for one sound buffer: 4096 sample frames in 16-bit stereo, 8192 in mono.
constexpr U32 AudioBufferBytes = 16384;
/// How long the play thread rests when it only waits for the sound to want more.
constexpr S32 IdleWaitMs = 20;

// Colour conversion tables, shared by every player.
S32 gYTable[256];
S32 gRVTable[256];
S32 gGVTable[256];
S32 gGUTable[256];
S32 gBUTable[256];
U8 gClampTable[1024]; ///< sums from -384 to 639
bool gTablesBuilt = false;

// The table starts at -384, so a sum of 0 reads entry 384. A sum outside -384 to 639 would read
// past the table.
inline U8 clampSum(S32 sum) { return gClampTable[sum + 384]; }

U32 nowMs() { return PlatformClock::get().tickCount(); }

/// The sound when no description is given: full volume on channel 1, streamed.
Audio::Description defaultDescription()
{
   Audio::Description d;
   d.mVolume = 1.0f;
   d.mIsLooping = false;
   d.mIsStreaming = true;
   d.mIs3D = false;
   d.mReferenceDistance = 1.0f;
   d.mMaxDistance = 100.0f;
   d.mConeInsideAngle = 360;
   d.mConeOutsideAngle = 360;
   d.mConeOutsideVolume = 1.0f;
   d.mConeVector.set(0.0f, 0.0f, 1.0f);
   d.mEnvironmentLevel = 0.0f;
   d.mLoopCount = -1;
   d.mMinLoopGap = 0;
   d.mMaxLoopGap = 0;
   d.mType = 1;
   return d;
}

// Accepts a null mutex, because mSwapMutex exists only from startPlaying until stopPlayThread.
// Without a play thread there is nobody to lock out.
class ScopedLock
{
 public:
   explicit ScopedLock(Mutex* mutex) : mMutex(mutex)
   {
      if (mMutex)
         mMutex->lock();
   }
   ~ScopedLock()
   {
      if (mMutex)
         mMutex->unlock();
   }

 private:
   Mutex* mMutex;
};
} // namespace

TheoraTexture::TheoraTexture()
{
   ogg_sync_init(&mOggSync);
   // Leaves the sync state empty; openStream initialises it again for each file.
   ogg_sync_clear(&mOggSync);
   mOggPage = {};
   mTheoraStream = {};
   mVorbisStream = {};
   th_info_init(&mTheoraInfo);
   th_comment_init(&mTheoraComment);
   vorbis_info_init(&mVorbisInfo);
   vorbis_comment_init(&mVorbisComment);
   mVorbisDsp = {};
   mVorbisBlock = {};
}

TheoraTexture::~TheoraTexture()
{
   // Must come first: it joins the play thread and frees the decoder, both of which use the
   // records cleared below. It leaves those records initialised, so clearing them here is valid.
   stopAndClose();
   th_info_clear(&mTheoraInfo);
   th_comment_clear(&mTheoraComment);
   vorbis_info_clear(&mVorbisInfo);
   vorbis_comment_clear(&mVorbisComment);
}

void TheoraTexture::buildColorTables()
{
   if (gTablesBuilt)
      return;
   for (S32 i = 0; i < 256; i++)
   {
      // Fixed point with 8 fractional bits: 298 / 256 is about 1.164, and luma 16 gives 0. The
      // chroma rows below are centred on 128 and add 128 before the shift to round to nearest, so
      // V = 255 gives (409 * 127 + 128) >> 8 = 203 for red.
      gYTable[i] = (298 * (i - 16)) >> 8;
      gRVTable[i] = (409 * (i - 128) + 128) >> 8;
      gGVTable[i] = (208 * (i - 128) + 128) >> 8;
      gGUTable[i] = (100 * (i - 128) + 128) >> 8;
      gBUTable[i] = (516 * (i - 128) + 128) >> 8;
   }
   // Blue has the widest sums: at most 278 + 256 = 534 and at least -19 - 258 = -277. The table's
   // range covers both, so convertFrame needs no bounds test. Changing a coefficient above means
   // checking this again.
   for (S32 sum = -384; sum < 640; sum++)
      gClampTable[sum + 384] = U8(sum < 0 ? 0 : (sum > 255 ? 255 : sum));
   gTablesBuilt = true;
}

//------------------------------------------------------------------------------
// Opening

bool TheoraTexture::setFile(const char* filename, bool play, const Audio::Description* description)
{
   // Closes the previous file first, since openStream overwrites the stream, filename and decoder
   // members without releasing them.
   stopAndClose();
   if (!filename)
      filename = "";
   Stream* stream = ResourceManager ? ResourceManager->openStream(filename) : nullptr;
   if (!stream)
   {
      Con::printError("TheoraTexture::setFile - Theora file '%s' not found.", filename);
      return false;
   }
   return openStream(stream, filename, play, description);
}

bool TheoraTexture::openStream(Stream* stream, const char* filename, bool play, const Audio::Description* description)
{
   mFilename = platformStrdup(filename);
   // Owned from here on: stopAndClose hands it back to the resource manager on failure as well as
   // on a normal close.
   mStream = stream;
   mPlayLoopPasses = 0;
   Con::printMessage("TheoraTexture - Loading file '%s'", filename);

   // The info and comment records are kept initialised between files.
   ogg_sync_init(&mOggSync);

   if (!parseHeaders())
   {
      // parseHeaders can fail with one, both or neither of the streams taken over, so each is
      // released by its own flag.
      if (mHasTheoraStream)
         ogg_stream_clear(&mTheoraStream);
      if (mHasVorbisStream)
         ogg_stream_clear(&mVorbisStream);
      // With the flags down, and mReady still false, stopAndClose skips its own Theora cleanup and
      // does not clear these records a second time.
      mHasTheoraStream = mHasVorbisStream = false;
      if (mTheoraSetup)
         th_setup_free(mTheoraSetup);
      mTheoraSetup = nullptr;
      th_info_clear(&mTheoraInfo);
      th_comment_clear(&mTheoraComment);
      vorbis_info_clear(&mVorbisInfo);
      vorbis_comment_clear(&mVorbisComment);
      ogg_sync_clear(&mOggSync);
      th_info_init(&mTheoraInfo);
      th_comment_init(&mTheoraComment);
      vorbis_info_init(&mVorbisInfo);
      vorbis_comment_init(&mVorbisComment);
      Con::printError("TheoraTexture::setFile - Failed to parse Ogg headers");
      stopAndClose();
      return false;
   }

   mTheoraDecoder = th_decode_alloc(&mTheoraInfo, mTheoraSetup);
   // The setup data is only needed to allocate the decoder. A decoder that could not be allocated
   // is caught further down, before the textures are made.
   th_setup_free(mTheoraSetup);
   mTheoraSetup = nullptr;
   // parseHeaders has already refused a zero numerator or denominator. A rate of 30000/1001 gives
   // about 29.97.
   mFramesPerSecond = F32(F64(mTheoraInfo.fps_numerator) / F64(mTheoraInfo.fps_denominator));
   Con::printMessage("   Ogg logical stream %x is Theora %dx%d %.02f fps video", U32(mTheoraStream.serialno),
                     S32(mTheoraInfo.frame_width), S32(mTheoraInfo.frame_height), mFramesPerSecond);
   Con::printMessage("      - Frame content is %dx%d with offset (%d,%d).", S32(mTheoraInfo.pic_width),
                     S32(mTheoraInfo.pic_height), S32(mTheoraInfo.pic_x), S32(mTheoraInfo.pic_y));

   if (mHasVorbisStream)
   {
      vorbis_synthesis_init(&mVorbisDsp, &mVorbisInfo);
      vorbis_block_init(&mVorbisDsp, &mVorbisBlock);
      Con::printMessage("   Ogg logical stream %x is Vorbis %d channel %d Hz audio.", U32(mVorbisStream.serialno),
                        mVorbisInfo.channels, S32(mVorbisInfo.rate));
      createAudio(description);
      // Losing the sound does not fail the file: the Vorbis side is torn down and the video plays
      // on the wall clock.
      if (!mHasAudio)
      {
         ogg_stream_clear(&mVorbisStream);
         // The block refers to the DSP state and the DSP state to the info record, so they are
         // cleared in that order.
         vorbis_block_clear(&mVorbisBlock);
         vorbis_dsp_clear(&mVorbisDsp);
         mHasVorbisStream = false;
      }
   }
   // Covers both a file without sound and a sound that could not be created. The records are made
   // empty but valid, ready for the next file.
   if (!mHasAudio)
   {
      vorbis_comment_clear(&mVorbisComment);
      vorbis_info_clear(&mVorbisInfo);
      vorbis_info_init(&mVorbisInfo);
      vorbis_comment_init(&mVorbisComment);
   }

   if (!mReady)
   {
      if (!mTheoraDecoder || !createTextures())
      {
         Con::printError("TheoraTexture::setFile - Failed to parse Ogg headers");
         stopAndClose();
         return false;
      }
      buildColorTables();
      mReady = true;
   }

   if (play)
      startPlaying();
   return true;
}

S32 TheoraTexture::bufferData()
{
   // libogg lends this space; the bytes put in it count only after ogg_sync_wrote reports them.
   char* buffer = ogg_sync_buffer(&mOggSync, ReadChunk);
   if (!buffer || !mStream)
      return 0;
   U32 bytes = ReadChunk;
   if (mStream->hasCapability(Stream::StreamPosition))
   {
      const U32 size = mStream->getStreamSize();
      const U32 position = mStream->getPosition();
      // Asks for no more than is left: a 5000-byte file is read as 4096, then 904, and then 0,
      // which callers take as the end of the data.
      bytes = position < size ? getMin(size - position, ReadChunk) : 0;
   }
   if (bytes == 0 || !mStream->read(bytes, buffer))
      return 0;
   ogg_sync_wrote(&mOggSync, long(bytes));
   return S32(bytes);
}

void TheoraTexture::queuePage(ogg_page* page)
{
   // The page is offered to both streams without looking at its owner, because ogg_stream_pagein
   // refuses a page whose serial number is not its own.
   if (mHasTheoraStream)
      ogg_stream_pagein(&mTheoraStream, page);
   if (mHasVorbisStream)
      ogg_stream_pagein(&mVorbisStream, page);
}

bool TheoraTexture::readMoreData()
{
   // Zero means more bytes are needed and a negative result means bytes were skipped to regain
   // sync; both lead to another read.
   while (ogg_sync_pageout(&mOggSync, &mOggPage) <= 0)
   {
      if (bufferData() == 0)
         return false;
   }
   // The page may belong to the other stream, so true does not promise a packet to the caller.
   // readyVideo and readyAudio therefore try again in a loop, and whatever one reads for itself
   // also feeds the other.
   queuePage(&mOggPage);
   return true;
}

bool TheoraTexture::parseHeaders()
{
   if (bufferData() == 0)
   {
      Con::printError("TheoraTexture::parseHeaders - No theora stream headers found.");
      return false;
   }

   S32 theoraHeaders = 0, vorbisHeaders = 0;
   ogg_packet packet;
   bool searching = true;
   while (searching)
   {
      while (ogg_sync_pageout(&mOggSync, &mOggPage) > 0)
      {
         // The opening pages of all the logical streams come before any other page. The first page
         // without the opening flag ends the search, and it is queued because it may already carry
         // further headers.
         if (!ogg_page_bos(&mOggPage))
         {
            queuePage(&mOggPage);
            searching = false;
            break;
         }
         // The first packet tells the codec, so each opening page is unpacked in a trial stream
         // and offered to Theora, then to Vorbis.
         ogg_stream_state test;
         ogg_stream_init(&test, ogg_page_serialno(&mOggPage));
         ogg_stream_pagein(&test, &mOggPage);
         if (ogg_stream_packetout(&test, &packet) != 1)
         {
            ogg_stream_clear(&test);
            continue;
         }
         if (!mHasTheoraStream && th_decode_headerin(&mTheoraInfo, &mTheoraComment, &mTheoraSetup, &packet) > 0)
         {
            // The struct copy takes over the trial stream's buffers, so test must not be cleared
            // on this path. Only a stream that neither codec accepts is cleared.
            mTheoraStream = test;
            mHasTheoraStream = true;
            theoraHeaders = 1;
         }
         else if (!mHasVorbisStream && vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) >= 0)
         {
            mVorbisStream = test;
            mHasVorbisStream = true;
            vorbisHeaders = 1;
         }
         else
            ogg_stream_clear(&test);
         if (mHasTheoraStream && mHasVorbisStream)
         {
            // Any opening pages still to come are dropped later by queuePage, as their serial
            // numbers match neither stream.
            searching = false;
            break;
         }
      }
      if (searching && bufferData() == 0)
         break;
   }

   if (!mHasTheoraStream)
   {
      Con::printError("TheoraTexture::parseHeaders - No theora stream headers found.");
      return false;
   }

   // Each codec has three header packets, and the first was consumed in the search. Stopping at
   // exactly three leaves the first data packet in its stream for the play loop.
   while ((mHasTheoraStream && theoraHeaders < 3) || (mHasVorbisStream && vorbisHeaders < 3))
   {
      int result;
      while (theoraHeaders < 3 && (result = ogg_stream_packetout(&mTheoraStream, &packet)) != 0)
      {
         if (result < 0)
         {
            Con::printError(
                "TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream? (nothing read?)");
            return false;
         }
         // Zero means a video data packet arrived where a header was due, so it is refused just
         // like an error.
         if (th_decode_headerin(&mTheoraInfo, &mTheoraComment, &mTheoraSetup, &packet) <= 0)
         {
            Con::printError("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream?  "
                            "(failed to decode)");
            return false;
         }
         theoraHeaders++;
      }
      while (mHasVorbisStream && vorbisHeaders < 3 && (result = ogg_stream_packetout(&mVorbisStream, &packet)) != 0)
      {
         if (result < 0)
         {
            Con::printError("Error parsing vorbis stream headers; corrupt stream? (nothing read?)");
            return false;
         }
         if (vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) != 0)
         {
            Con::printError("Error parsing Vorbis stream headers; corrupt stream? (bad synthesis_headerin)");
            return false;
         }
         vorbisHeaders++;
      }
      if ((mHasTheoraStream && theoraHeaders < 3) || (mHasVorbisStream && vorbisHeaders < 3))
      {
         // One page or one chunk per round, after which both streams are tried again. The loop
         // ends when the headers are complete or the file runs out.
         if (ogg_sync_pageout(&mOggSync, &mOggPage) > 0)
            queuePage(&mOggPage);
         else if (bufferData() == 0)
         {
            Con::printError("TheoraTexture::parseHeaders - End of file while searching for codec headers.");
            return false;
         }
      }
   }

   // A picture the player cannot hold, or a frame rate of nothing, is refused
   // here rather than allocated or divided by.
   if (mTheoraInfo.pic_width == 0 || mTheoraInfo.pic_height == 0 || mTheoraInfo.pic_width > MaxPictureSize ||
       mTheoraInfo.pic_height > MaxPictureSize || mTheoraInfo.fps_numerator == 0 || mTheoraInfo.fps_denominator == 0)
   {
      Con::printError("TheoraTexture::parseHeaders - Unsupported picture size %ux%u or frame rate %u/%u.",
                      U32(mTheoraInfo.pic_width), U32(mTheoraInfo.pic_height), U32(mTheoraInfo.fps_numerator),
                      U32(mTheoraInfo.fps_denominator));
      return false;
   }
   // readyAudio divides by the channel count, so zero channels must not get past this point.
   if (mHasVorbisStream && (mVorbisInfo.channels <= 0 || mVorbisInfo.rate <= 0))
      return false;
   return true;
}

void TheoraTexture::createAudio(const Audio::Description* description)
{
   mDescription = description ? *description : defaultDescription();
   mAudioHandle = alxCreateSource(&mDescription, "oggMixedStream");
   if (!mAudioHandle)
   {
      Con::printError("Could not alxCreateSource for oggMixedStream.\n");
      mHasAudio = false;
      return;
   }
   // Gives null both when the handle has no stream and when its stream is of another type; either
   // way the source just created is stopped again.
   mMixedStream = dynamic_cast<OggMixedStreamSource*>(alxFindStreamSource(mAudioHandle));
   if (!mMixedStream)
   {
      alxStop(mAudioHandle);
      mAudioHandle = NULL_AUDIOHANDLE;
      Con::printError("Could not find oggMixedStreamSource ptr.");
      mHasAudio = false;
      return;
   }
   // The layer may drop the stream while the play thread still feeds it.
   mMixedStream->addRef();
   // Set only when both the handle and the stream are held; clearAudio relies on it to know that
   // the Vorbis decoder state is still there to free.
   mHasAudio = true;
}

bool TheoraTexture::createTextures()
{
   for (TheoraFrameTexture& frame : mFrames)
   {
      frame.bitmap = new GBitmap(mTheoraInfo.pic_width, mTheoraInfo.pic_height, false, GBitmap::RGB);
      // Black until the first frame is due.
      platformMemset(frame.bitmap->getBits(), 0, frame.bitmap->getSurfaceSize(0));
      // The entry keeps the bitmap: its pixels are rewritten for every frame.
      frame.texture = TextureManager::registerBitmap(nullptr, frame.bitmap, true);
      frame.needsUpload = false;
      if (frame.texture.isNull())
         return false;
   }
   // refreshTexture uploads from the front frame while the play thread draws into the back one.
   mFrontFrame = &mFrames[0];
   mBackFrame = &mFrames[1];
   return true;
}

void TheoraTexture::releaseTextures()
{
   for (TheoraFrameTexture& frame : mFrames)
   {
      frame.texture.release();
      // Only the pointer is dropped, since the texture entry holds the bitmap.
      frame.bitmap = nullptr;
      frame.needsUpload = false;
   }
   mFrontFrame = mBackFrame = nullptr;
}

//------------------------------------------------------------------------------
// Playing

bool TheoraTexture::startPlaying()
{
   if (!mReady || mPlaying)
      return mPlayThread != nullptr;
   // The thread of an earlier run that reached the end of the file.
   if (mPlayThread)
      stopPlayThread();
   if (mHasAudio)
   {
      // Decodes sound ahead of playback, on the calling thread. It has to run before the play
      // thread starts, because both use the same Vorbis and Ogg state without a lock.
      readyAudio();
      alxPlayHandle(mAudioHandle);
   }
   mStopRequested = false;
   // The mutex and the semaphore must exist before the thread starts: playLoop waits on the
   // semaphore without testing it.
   mSwapMutex = new Mutex;
   mWakeSemaphore = new Semaphore(0);
   // Set here as well as in playLoop, so a second startPlaying that comes before the thread has
   // run returns early instead of starting another.
   mPlaying = true;
   mPlayThread = new Thread(&TheoraTexture::playThreadEntry, this, false);
   mPlayThread->start();
   return mPlayThread != nullptr;
}

void TheoraTexture::playThreadEntry(void* self) { static_cast<TheoraTexture*>(self)->playLoop(); }

void TheoraTexture::playLoop()
{
   char line[64];
   platformSprintf(line, sizeof(line), "Theora play thread #%i starts", S32(ThreadManager::getCurrentThreadId()));
   platformDebugPrint(line);

   mPlaying = true;
   bool videoActive = true;
   bool audioActive = mHasAudio;
   // Zero point of the wall clock that getCurrentTime uses whenever the sound is not playing.
   mStartTime = nowMs();

   while (mPlaying && !mStopRequested)
   {
      mPlayLoopPasses++;
      // Sound is topped up before each picture. Once readyAudio reports the end it is not called
      // again, and the loop goes on until the video ends too.
      if (audioActive)
         audioActive = readyAudio();
      F64 frameEndTime = 0.0;
      if (videoActive)
         videoActive = readyVideo(frameEndTime);
      if (!audioActive && !videoActive)
         break;

      if (!videoActive)
      {
         // The picture has ended and only the sound goes on: there is no new
         // frame to convert or swap, so rest until the sound wants more (or
         // until stopped) instead of spinning.
         mWakeSemaphore->wait(true, IdleWaitMs);
         continue;
      }

      // Needs no lock: the back frame belongs to this thread until the swap, and refreshTexture
      // touches only the front one.
      convertFrame(mBackFrame->bitmap);
      mBackFrame->needsUpload = true;

      // The frame shows when the clock reaches its end, however long the sleep
      // took: a sound clock that runs late (a starved mixer) holds the picture.
      for (;;)
      {
         // The clock is read again after each wait, so an early wake-up only leads to a shorter
         // wait.
         const F64 left = frameEndTime - F64(getCurrentTime());
         if (left <= 0.0 || mStopRequested)
            break;
         // At least 1 ms: with 0.0004 s left the conversion gives 0, and the loop could spin until
         // the frame is due.
         mWakeSemaphore->wait(true, getMax(S32(left * 1000.0), 1));
      }

      // Held to the end of this pass, which is just the swap, so an upload in refreshTexture never
      // sees the two frames change places.
      ScopedLock lock(mSwapMutex);
      TheoraFrameTexture* front = mFrontFrame;
      mFrontFrame = mBackFrame;
      mBackFrame = front;
   }

   // Lets startPlaying run again after the file has ended. The thread object stays until
   // stopPlayThread joins and deletes it.
   mPlaying = false;
   platformSprintf(line, sizeof(line), "Theora play thread #%i exits", S32(ThreadManager::getCurrentThreadId()));
   platformDebugPrint(line);
}

bool TheoraTexture::readyVideo(F64& frameEndTime)
{
   PROFILE_SCOPE(TheoraTexture_readyVideo);
   ogg_packet packet;
   bool skipped = false;
   for (;;)
   {
      // Checked for each packet, so a stop request also cuts short a long run of late frames.
      if (mStopRequested)
         return false;
      if (ogg_stream_packetout(&mTheoraStream, &packet) <= 0)
      {
         // The last frame is the picture the video ends on, even when it is
         // over already: it is shown at once instead of being skipped.
         if (!readMoreData())
            return skipped;
         continue;
      }
      ogg_int64_t granule = 0;
      // A packet that fails to decode is passed over. Positive results, such as a repeated frame,
      // count as frames.
      if (th_decode_packetin(mTheoraDecoder, &packet, &granule) < 0)
         continue;
      frameEndTime = th_granule_time(mTheoraDecoder, granule) + 1.0 / F64(mFramesPerSecond);
      // A frame already over is decoded (later frames build on it) but not shown.
      if (F64(getCurrentTime()) < frameEndTime)
         return true;
      // If the file ends right after this frame, the call returns true with frameEndTime already
      // past, so playLoop shows it without waiting. The next call starts with skipped false and
      // reports the end.
      skipped = true;
   }
}

bool TheoraTexture::readyAudio()
{
   PROFILE_SCOPE(TheoraTexture_readyAudio);
   if (!mMixedStream)
      return false;
   const S32 channels = mVorbisInfo.channels;
   const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
   const S32 maxSamples = S32(AudioBufferBytes) / (channels * 2);
   std::vector<S16> data;

   // Runs until the stream has no buffer to give, which also covers a stream that is not open; the
   // result is then true, meaning the sound is not over.
   while (ALuint buffer = mMixedStream->getFreeBuffer())
   {
      float** pcm = nullptr;
      S32 samples;
      while ((samples = vorbis_synthesis_pcmout(&mVorbisDsp, &pcm)) <= 0)
      {
         ogg_packet packet;
         if (ogg_stream_packetout(&mVorbisStream, &packet) > 0)
         {
            // A packet that does not decode is left out and the next one is tried.
            if (vorbis_synthesis(&mVorbisBlock, &packet) == 0)
               vorbis_synthesis_blockin(&mVorbisDsp, &mVorbisBlock);
         }
         else if (mStopRequested || !readMoreData())
         {
            platformDebugPrint("[Theora] Audio stream at end");
            return false;
         }
      }

      // A decoded block may exceed one buffer. Only count samples are marked as read below, so the
      // next pcmout returns the rest.
      const S32 count = getMin(samples, maxSamples);
      data.resize(size_t(count) * size_t(channels));
      for (S32 c = 0; c < channels; c++)
      {
         for (S32 i = 0; i < count; i++)
         {
            // Full scale 1.0 becomes 32768, one more than S16 can hold, so it is cut to 32767;
            // -1.0 gives -32768, which fits.
            S32 value = S32(std::lround(pcm[c][i] * 32768.0f));
            value = value > 32767 ? 32767 : (value < -32768 ? -32768 : value);
            // Vorbis delivers one array per channel while AL wants them interleaved: in stereo,
            // sample 5 of channel 1 goes to index 5 * 2 + 1 = 11.
            data[size_t(i) * size_t(channels) + size_t(c)] = S16(value);
         }
      }
      vorbis_synthesis_read(&mVorbisDsp, count);
      // The result can be ignored when the stream has been closed: getFreeBuffer then returns 0
      // and ends the loop.
      mMixedStream->fillAndQueueBuffer(buffer, format, data.data(), ALsizei(data.size() * sizeof(S16)),
                                       ALsizei(mVorbisInfo.rate));
   }
   return true;
}

void TheoraTexture::convertFrame(GBitmap* target)
{
   th_ycbcr_buffer planes;
   // On failure the target keeps its old pixels, and playLoop still swaps it in.
   if (!target || th_decode_ycbcr_out(mTheoraDecoder, planes) != 0)
      return;
   const U32 width = mTheoraInfo.pic_width;
   const U32 height = mTheoraInfo.pic_height;
   const U32 offsetX = mTheoraInfo.pic_x;
   const U32 offsetY = mTheoraInfo.pic_y;
   // Chroma is subsampled 2 x 2 in 4:2:0; other layouts map one to one.
   const U32 chromaShiftX = mTheoraInfo.pixel_fmt == TH_PF_444 ? 0 : 1;
   const U32 chromaShiftY = mTheoraInfo.pixel_fmt == TH_PF_420 ? 1 : 0;
   U8* out = target->getBits();

   for (U32 y = 0; y < height; y += 2)
   {
      for (U32 x = 0; x < width; x += 2)
      {
         // Each 2 x 2 block writes only its pixels inside the picture.
         for (U32 dy = 0; dy < 2 && y + dy < height; dy++)
         {
            // The decoded planes cover the whole coded frame, so the picture offset is added
            // before indexing. The chroma shift comes after it: in 4:2:0 with an offset of 1,
            // picture rows 0 and 1 are frame rows 1 and 2 and use chroma rows 0 and 1.
            const U32 py = y + dy + offsetY;
            const U8* lumaRow = planes[0].data + S64(py) * planes[0].stride;
            const U8* cbRow = planes[1].data + S64(py >> chromaShiftY) * planes[1].stride;
            const U8* crRow = planes[2].data + S64(py >> chromaShiftY) * planes[2].stride;
            for (U32 dx = 0; dx < 2 && x + dx < width; dx++)
            {
               const U32 px = x + dx + offsetX;
               const S32 luma = gYTable[lumaRow[px]];
               const U8 u = cbRow[px >> chromaShiftX];
               const U8 v = crRow[px >> chromaShiftX];
               // Rows are packed at 3 bytes a pixel with no padding: at width 320, pixel (2, 1)
               // starts at byte (320 + 2) * 3 = 966.
               U8* pixel = out + (size_t(y + dy) * width + (x + dx)) * 3;
               pixel[0] = clampSum(luma + gRVTable[v]);
               pixel[1] = clampSum(luma - gGUTable[u] - gGVTable[v]);
               pixel[2] = clampSum(luma + gBUTable[u]);
            }
         }
      }
   }
}

F32 TheoraTexture::getCurrentTime()
{
   // While the sound plays, its position is the clock, which keeps the picture in step with what
   // is heard. Before it starts, after it stops or without sound, the time since playLoop began is
   // used.
   if (mHasAudio && mMixedStream && mMixedStream->isPlaying())
      return mMixedStream->GetElapsedTime();
   return F32(nowMs() - mStartTime) * 0.001f;
}

void TheoraTexture::refreshTexture()
{
   ScopedLock lock(mSwapMutex);
   if (mFrontFrame && mFrontFrame->needsUpload)
   {
      // Done under the lock, so the play thread cannot take this frame back for drawing in the
      // middle of the upload.
      mFrontFrame->texture.refresh();
      mFrontFrame->needsUpload = false;
   }
}

//------------------------------------------------------------------------------
// Stopping and closing

void TheoraTexture::stopPlayThread()
{
   mPlaying = false;
   // Clearing mPlaying alone would not do: a thread that is just starting sets it to true again in
   // playLoop, but never touches this flag.
   mStopRequested = true;
   if (!mPlayThread)
      return;
   // Wakes a thread resting between frames, so the join does not have to sit out the whole wait.
   mWakeSemaphore->signal();
   // The semaphore and the mutex may be deleted only after this, as the thread uses both until it
   // leaves its loop.
   mPlayThread->waitUntilDone();
   delete mPlayThread;
   mPlayThread = nullptr;
   delete mWakeSemaphore;
   mWakeSemaphore = nullptr;
   delete mSwapMutex;
   mSwapMutex = nullptr;
}

void TheoraTexture::clearAudio()
{
   if (mAudioHandle)
      alxStop(mAudioHandle);
   mAudioHandle = NULL_AUDIOHANDLE;
   // Gives back the reference taken in createAudio. If the layer has already let go of the stream,
   // this call deletes it.
   if (mMixedStream)
      mMixedStream->destroy();
   mMixedStream = nullptr;
   // When createAudio failed, openStream has already freed this state and the flag is false, so
   // nothing is cleared twice.
   if (mHasAudio)
   {
      ogg_stream_clear(&mVorbisStream);
      vorbis_block_clear(&mVorbisBlock);
      vorbis_dsp_clear(&mVorbisDsp);
      vorbis_comment_clear(&mVorbisComment);
      vorbis_info_clear(&mVorbisInfo);
      vorbis_info_init(&mVorbisInfo);
      vorbis_comment_init(&mVorbisComment);
   }
   mHasAudio = false;
   mHasVorbisStream = false;
}

void TheoraTexture::stopAndClose()
{
   // Has to come first: the play thread uses the sound, the decoder, the file and the textures
   // that are released below.
   stopPlayThread();
   clearAudio();
   // Also true when openStream fails after the headers were parsed, so a decoder without textures
   // is freed here. On an object with nothing open the block is skipped, which makes repeated
   // calls harmless.
   if (mReady || mHasTheoraStream)
   {
      if (mHasTheoraStream)
         ogg_stream_clear(&mTheoraStream);
      mHasTheoraStream = false;
      if (mTheoraDecoder)
         th_decode_free(mTheoraDecoder);
      mTheoraDecoder = nullptr;
      th_comment_clear(&mTheoraComment);
      th_info_clear(&mTheoraInfo);
      // Left initialised rather than just cleared, because the next openStream parses straight
      // into these records.
      th_info_init(&mTheoraInfo);
      th_comment_init(&mTheoraComment);
      ogg_sync_clear(&mOggSync);
   }
   if (mStream && ResourceManager)
      ResourceManager->closeStream(mStream);
   mStream = nullptr;
   releaseTextures();
   mReady = false;
   if (mFilename)
      platformFree(mFilename);
   mFilename = nullptr;
   // stopPlayThread raised the flag even if no thread was running; it is lowered so that the next
   // file starts without a pending stop.
   mStopRequested = false;
}
