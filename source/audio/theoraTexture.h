#pragma once
// The video player: an Ogg file with one Theora stream and at most one Vorbis
// stream. A play thread of its own decodes the picture into the back one of
// two textures and swaps them when a frame is due; the main thread uploads the
// front one before it is drawn. The sound goes through the audio layer as a
// mixed stream, and its playing position is the clock the picture follows.
#include <atomic>

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include "audio/audio.h"
#include "dgl/gTexManager.h"

class GBitmap;
class Mutex;
class OggMixedStreamSource;
class Semaphore;
class Stream;
class Thread;

class TheoraTexture
{
 public:
   /// The largest picture the player makes textures for.
   static constexpr U32 MaxPictureSize = 4096;

   TheoraTexture();
   ~TheoraTexture();

   TheoraTexture(const TheoraTexture&) = delete;
   TheoraTexture& operator=(const TheoraTexture&) = delete;

   /// Opens a file through the resource manager (closing what was open) and
   /// starts playing when asked; false, with a console error, when the file
   /// is missing or its headers cannot be read. The description is that of
   /// the sound; none plays it on channel 1 at full volume.
   bool setFile(const char* filename, bool play, const Audio::Description* description = nullptr);
   /// Stops the thread and closes everything, textures included.
   void stopAndClose();
   /// Stops the thread; the file and the last frame stay.
   void stopPlayThread();
   /// Starts the play thread on an open file; whether a thread runs.
   bool startPlaying();
   /// Seconds of playback: the sound's position while it plays, else the time since the thread started.
   F32 getCurrentTime();
   /// Main thread, before drawing: uploads the front frame when it changed.
   void refreshTexture();

   bool isReady() const { return mReady; }
   bool isPlaying() const { return mPlaying; }
   bool hasAudio() const { return mHasAudio; }
   /// What the video control draws while ready and playing.
   TextureRef* getFrontTexture() { return mFrontFrame ? &mFrontFrame->texture : nullptr; }
   U32 getPictureWidth() const { return mReady ? mTheoraInfo.pic_width : 0; }
   U32 getPictureHeight() const { return mReady ? mTheoraInfo.pic_height : 0; }
   AUDIOHANDLE getAudioHandle() const { return mAudioHandle; }
   /// Passes of the play loop since the file was opened.
   U32 getPlayLoopPasses() const { return mPlayLoopPasses; }

 private:
   struct TheoraFrameTexture
   {
      TextureRef texture;
      GBitmap* bitmap = nullptr; ///< owned by the texture entry
      bool needsUpload = false;
   };

   friend struct TheoraTextureAccess;

   /// Opens what the stream holds; the texture owns the stream from here on.
   bool openStream(Stream* stream, const char* filename, bool play, const Audio::Description* description);
   bool parseHeaders();
   /// Feeds up to 4096 bytes of the file to the sync state; the byte count.
   S32 bufferData();
   /// Reads until a page comes out and hands it to the streams; false at the end of the file.
   bool readMoreData();
   void queuePage(ogg_page* page);
   void createAudio(const Audio::Description* description);
   void clearAudio();
   bool createTextures();
   void releaseTextures();

   static void playThreadEntry(void* self);
   void playLoop();
   /// Decodes up to the next frame that is not yet over; its end time. False at the end of the video.
   bool readyVideo(F64& frameEndTime);
   /// Fills every free buffer of the mixed stream; false at the end of the sound.
   bool readyAudio();
   void convertFrame(GBitmap* target);
   static void buildColorTables();

   Thread* mPlayThread = nullptr;
   ogg_sync_state mOggSync;
   ogg_page mOggPage;
   ogg_stream_state mTheoraStream;
   ogg_stream_state mVorbisStream;
   th_info mTheoraInfo;
   th_comment mTheoraComment;
   th_setup_info* mTheoraSetup = nullptr;
   th_dec_ctx* mTheoraDecoder = nullptr;
   vorbis_info mVorbisInfo;
   vorbis_comment mVorbisComment;
   vorbis_dsp_state mVorbisDsp;
   vorbis_block mVorbisBlock;
   Stream* mStream = nullptr;
   bool mReady = false;
   std::atomic<bool> mPlaying{false};
   std::atomic<bool> mStopRequested{false};
   bool mHasAudio = false;
   bool mHasTheoraStream = false;
   bool mHasVorbisStream = false;
   OggMixedStreamSource* mMixedStream = nullptr;
   AUDIOHANDLE mAudioHandle = NULL_AUDIOHANDLE;
   F32 mFramesPerSecond = 0.0f;
   std::atomic<U32> mStartTime{0};
   Semaphore* mWakeSemaphore = nullptr;
   Mutex* mSwapMutex = nullptr;
   char* mFilename = nullptr;
   Audio::Description mDescription;
   TheoraFrameTexture mFrames[2];
   TheoraFrameTexture* mFrontFrame = nullptr;
   TheoraFrameTexture* mBackFrame = nullptr;
   std::atomic<U32> mPlayLoopPasses{0};
};
