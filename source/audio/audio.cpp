// The audio layer: a fixed pool of AL sources shared by handles, culling of
// the quietest sounds and their resumption, and the per-frame update.
#include "audio/audio.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audioBuffer.h"
#include "audio/audioDataBlock.h"
#include "audio/audioStreamSource.h"
#include "audio/oggMixedStreamSource.h"
#include "audio/vorbisStreamSource.h"
#include "audio/wavStreamSource.h"
#include "console/console.h"
#include "platform/gameHooks.h"
#include "math/mMatrix.h"
#include "platform/platform.h"
#include "platform/platformTimer.h"

namespace
{
/// A looping sound that is not streamed keeps this record from creation until
/// it is stopped, so that losing its source only silences it.
struct AudioLoopRecord : AudioSoundState
{
   // Holding the buffer here keeps it referenced while the sound has no source, so resuming it
   // needs no new lookup by file name.
   Resource<AudioBuffer> mBuffer;
   // The global time scale at the moment mPitch was stored. alxGetSourcef divides by it to give
   // back the pitch the caller set.
   F32 mTimeScale = 1.0f;

   void clear()
   {
      // Assigning through the base resets the shared sound state in one go; the two members of
      // this struct are then reset by hand. A pooled record must not carry anything over to its
      // next sound.
      static_cast<AudioSoundState&>(*this) = AudioSoundState();
      mBuffer.unlock();
      mTimeScale = 1.0f;
   }
};

/// One AL source of the pool.
struct SourceSlot
{
   // The AL name stays with the slot from alxInitDriver until forgetSources; sounds only borrow
   // it. A null handle is what marks the slot as free.
   ALuint source = 0;
   AUDIOHANDLE handle = NULL_AUDIOHANDLE;
   U32 type = 0;
   // The linear volume of the sound alone, without channel volume or distance. Both are multiplied
   // in when a gain or score is computed, so storing a product here would apply them twice.
   F32 volume = 0.0f;
   F32 score = 0.0f;
   Resource<AudioBuffer> buffer;
   SimObjectPtr<AudioSampleEnvironment> environment;

   // Frees the slot for findFreeSlot but makes no AL call, so stopping the source and detaching
   // its buffer is up to the caller. Volume, type and score stay behind until the next sound or
   // score update overwrites them.
   void release()
   {
      handle = NULL_AUDIOHANDLE;
      environment = nullptr;
      buffer.unlock();
   }
};

// Compared with a strict greater-than, so a culled sound may come back after 500 ms at the
// earliest. Without the wait, two sounds of similar loudness could take the source from each other
// frame after frame.
constexpr U32 CullResumeDelayMs = 499;
constexpr F32 ResumeScore = 0.1f;
// At or below this, a new sound is not given a source: one-shots are refused and buffered loops
// start as waiting records.
constexpr F32 MinAudibleVolume = 0.05f;

ALCdevice* gDevice = nullptr;
ALCcontext* gContext = nullptr;
SourceSlot gSlots[Audio::MaxNumSources];
U32 gNumSources = 0;
F32 gChannelVolume[Audio::NumAudioTypes];
U32 gLastCounter = 0;
F32 gTimeScale = 1.0f;

// This list holds each live loop record, and the culled and waiting lists below point to some of
// the same records. A record must therefore leave all three before it goes back to the pool.
std::vector<AudioLoopRecord*> gLoopingList;
std::vector<AudioLoopRecord*> gLoopCulledList;
std::vector<AudioLoopRecord*> gLoopWaitingList;
std::vector<AudioLoopRecord*> gLoopPool;
std::vector<AudioStreamSource*> gStreamingList;
std::vector<AudioStreamSource*> gStreamCulledList;
std::vector<AudioStreamSource*> gStreamWaitingList;

// Maps a linear volume, in steps of 1/128, to an AL gain. The values must keep rising, because
// alxGainToLinear searches the table by bisection.
const F32 gVolumeCurve[128] = {
    0,     0.001, 0.002, 0.003, 0.004, 0.005, 0.01,  0.011, 0.012, 0.013, 0.014, 0.015, 0.016, 0.02,  0.021, 0.022,
    0.023, 0.024, 0.025, 0.03,  0.031, 0.032, 0.033, 0.034, 0.04,  0.041, 0.042, 0.043, 0.044, 0.05,  0.051, 0.052,
    0.053, 0.054, 0.06,  0.061, 0.062, 0.063, 0.064, 0.07,  0.071, 0.072, 0.073, 0.08,  0.081, 0.082, 0.083, 0.084,
    0.09,  0.091, 0.092, 0.093, 0.094, 0.1,   0.101, 0.102, 0.103, 0.11,  0.111, 0.112, 0.113, 0.12,  0.121, 0.122,
    0.123, 0.124, 0.13,  0.131, 0.132, 0.14,  0.141, 0.142, 0.143, 0.15,  0.151, 0.152, 0.16,  0.161, 0.162, 0.17,
    0.171, 0.172, 0.18,  0.181, 0.19,  0.191, 0.192, 0.2,   0.201, 0.21,  0.211, 0.22,  0.221, 0.23,  0.231, 0.24,
    0.25,  0.251, 0.26,  0.27,  0.271, 0.28,  0.29,  0.3,   0.301, 0.31,  0.32,  0.33,  0.34,  0.35,  0.36,  0.37,
    0.38,  0.39,  0.4,   0.41,  0.43,  0.5,   0.6,   0.65,  0.7,   0.75,  0.8,   0.85,  0.9,   0.95,  0.97,  0.99};

U32 nowMs() { return PlatformClock::get().tickCount(); }

F32 clamp01(F32 value) { return std::clamp(value, 0.0f, 1.0f); }

template <class T> bool removeFrom(std::vector<T*>& list, T* item)
{
   auto found = std::find(list.begin(), list.end(), item);
   if (found == list.end())
      return false;
   list.erase(found);
   return true;
}

template <class T> bool contains(const std::vector<T*>& list, T* item)
{
   return std::find(list.begin(), list.end(), item) != list.end();
}

// Counts from 1 up to the mask and then starts again at 1. Zero is skipped, so a handle built from
// this number cannot equal the null handle.
AUDIOHANDLE getNewHandle()
{
   gLastCounter = gLastCounter >= AUDIOHANDLE_COUNTER_MASK ? 1 : gLastCounter + 1;
   return gLastCounter;
}

S32 findSlot(AUDIOHANDLE handle)
{
   if (handle == NULL_AUDIOHANDLE)
      return -1;
   // The match goes through sameSound and not ==, because the status bits of the stored handle
   // change once the sound starts, while the caller still holds the handle it was first given.
   for (U32 i = 0; i < gNumSources; i++)
      if (gSlots[i].handle && Audio::sameSound(gSlots[i].handle, handle))
         return S32(i);
   return -1;
}

S32 findFreeSlot()
{
   for (U32 i = 0; i < gNumSources; i++)
      if (gSlots[i].handle == NULL_AUDIOHANDLE)
         return S32(i);
   return -1;
}

/// The record of a sound in the looping or the streaming list; only a handle
/// carrying that list's bit can have one.
template <class Record> Record* findRecord(const std::vector<Record*>& list, U32 listBit, AUDIOHANDLE handle)
{
   if (!(handle & listBit))
      return nullptr;
   for (Record* record : list)
      if (Audio::sameSound(record->mHandle, handle))
         return record;
   return nullptr;
}

AudioLoopRecord* findLoopRecord(AUDIOHANDLE handle) { return findRecord(gLoopingList, AUDIOHANDLE_LOOPING_BIT, handle); }

AudioStreamSource* findStreamRecord(AUDIOHANDLE handle)
{
   return findRecord(gStreamingList, AUDIOHANDLE_STREAMING_BIT, handle);
}

// Reuses a record returned by alxStop when there is one. Pooled records were cleared on return, so
// both branches yield a blank one.
AudioLoopRecord* takeLoopRecord()
{
   if (gLoopPool.empty())
      return new AudioLoopRecord;
   AudioLoopRecord* record = gLoopPool.back();
   gLoopPool.pop_back();
   return record;
}

/// A new loop record in the looping list.
AudioLoopRecord* addLoopRecord(AUDIOHANDLE handle, const Resource<AudioBuffer>& buffer, const Audio::Description& d,
                               AudioSampleEnvironment* environment, F32 score, const Point3F& position,
                               const Point3F& direction)
{
   AudioLoopRecord* record = takeLoopRecord();
   record->mHandle = handle;
   record->mBuffer = buffer;
   record->mDescription = d;
   record->mEnvironment = environment;
   record->mScore = score;
   record->mPosition = position;
   record->mDirection = direction;
   record->mTimeScale = gTimeScale;
   // Stored pitch includes the time scale. With both values equal to it, a sound whose pitch was
   // never set reads back as 1.
   record->mPitch = gTimeScale;
   gLoopingList.push_back(record);
   return record;
}

void returnLoopRecord(AudioLoopRecord* record)
{
   record->clear();
   gLoopPool.push_back(record);
}

Point3F listenerPosition()
{
   Point3F position;
   alGetListener3f(AL_POSITION, &position.x, &position.y, &position.z);
   return position;
}

F32 distance(const Point3F& a, const Point3F& b)
{
   const F32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
   return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// The linear fall-off of a 3D sound between its reference and maximum distances.
F32 distanceAttenuation(const Point3F& position, F32 referenceDistance, F32 maxDistance)
{
   // With a reference distance of 10 and a maximum of 110, a sound 60 away gets 1 - 50/100 = 0.5.
   // When both distances are equal, one of the two tests below catches the sound first, so the
   // division by zero is not reached.
   const F32 d = distance(listenerPosition(), position);
   if (d >= maxDistance)
      return 0.0f;
   if (d < referenceDistance)
      return 1.0f;
   return 1.0f - (d - referenceDistance) / (maxDistance - referenceDistance);
}

F32 channelVolume(S32 type) { return (type >= 0 && type < Audio::NumAudioTypes) ? gChannelVolume[type] : 0.0f; }

/// Sets up an AL source for a sound: gain, pitch, cone, placement and distances.
/// A buffered sound also gets its buffer and looping; a stream gets neither.
void prepareSource(ALuint source, const Audio::Description& description, F32 volume, ALuint buffer, bool streamed,
                   const Point3F* position, const Point3F* direction)
{
   // AL refuses a new buffer on a source that is playing or paused, so the source must have been
   // stopped before it comes here.
   if (!streamed)
      alSourcei(source, AL_BUFFER, ALint(buffer));
   alSourcef(source, AL_GAIN, alxLinearToGain(channelVolume(description.mType) * volume));
   if (!streamed)
      alSourcei(source, AL_LOOPING, description.mIsLooping ? AL_TRUE : AL_FALSE);
   alSourcef(source, AL_PITCH, gTimeScale);
   alSourcei(source, AL_CONE_INNER_ANGLE, description.mConeInsideAngle);
   alSourcei(source, AL_CONE_OUTER_ANGLE, description.mConeOutsideAngle);
   alSourcef(source, AL_CONE_OUTER_GAIN, description.mConeOutsideVolume);
   if (position)
   {
      // A placed sound lives in world space. Passing a position means passing a direction too,
      // since it is read without a check.
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcefv(source, AL_POSITION, &position->x);
      alSourcefv(source, AL_DIRECTION, &direction->x);
   }
   else
   {
      // A sound without a position is fixed relative to the listener. The relative flag also makes
      // the score and distance passes skip its fall-off.
      const ALfloat front[3] = {0.0f, 0.0f, 1.0f};
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcefv(source, AL_POSITION, front);
   }
   alSourcef(source, AL_REFERENCE_DISTANCE, description.mReferenceDistance);
   alSourcef(source, AL_MAX_DISTANCE, description.mMaxDistance);
}

void prepareStream(AudioStreamSource* stream)
{
   if (!stream->mDescription.mIs3D)
      stream->mPosition.set(0.0f, 0.0f, 1.0f);
   prepareSource(stream->mSource, stream->mDescription, stream->mDescription.mVolume, 0, true,
                 stream->mDescription.mIs3D ? &stream->mPosition : nullptr, &stream->mDirection);
}

/// Opens a stream on a source and applies its description.
void startStream(AudioStreamSource* stream, ALuint source)
{
   // The source is set first so that the stream has one when it initialises; prepareStream then
   // reads it back for gain, pitch and placement.
   stream->setSource(source);
   stream->initStream();
   prepareStream(stream);
}

/// Closes a stream that loses its source, so that it never touches that
/// source again: it is another sound's from now on.
void detachStream(AudioStreamSource* stream)
{
   // The stream is freed while it still knows its source; clearing the source first would leave it
   // nothing to release its buffers from.
   stream->freeStream();
   stream->setSource(0);
}

/// Marks a started sound of a slot as playing in the slot and its records.
void activateHandle(SourceSlot& slot)
{
   // Clearing these bits tells the other functions that the sound has started. The slot and its
   // record must agree, because culling and releasing read the slot's copy while resuming copies
   // the record's.
   const U32 cleared = ~(AUDIOHANDLE_INACTIVE_BIT | AUDIOHANDLE_STREAMING_INIT_BIT);
   const AUDIOHANDLE handle = slot.handle;
   slot.handle &= cleared;
   if (AudioLoopRecord* record = findLoopRecord(handle))
      record->mHandle &= cleared;
   if (AudioStreamSource* stream = findStreamRecord(handle))
      stream->mHandle &= cleared;
   alSourcePlay(slot.source);
}

/// Scores the culled records (loop or stream) that may come back: their
/// description's volume, attenuated when 3D, times their channel's volume.
template <class T> void scoreCulled(const std::vector<T*>& culled)
{
   const U32 now = nowMs();
   for (T* record : culled)
   {
      // The unsigned subtraction stays right when the millisecond counter wraps. A record still
      // inside the delay keeps its old score, which does no harm because resumable applies the
      // same delay.
      if (now - record->mCullTime <= CullResumeDelayMs)
         continue;
      const Audio::Description& d = record->mDescription;
      F32 score = d.mVolume;
      if (d.mIs3D)
         score *= distanceAttenuation(record->mPosition, d.mReferenceDistance, d.mMaxDistance);
      record->mScore = score * channelVolume(d.mType);
   }
}

void alxUpdateScores(bool sourcesOnly)
{
   // Gives each used slot its channel volume times sound volume, reduced by distance when it is
   // placed. With sourcesOnly the culled records are left alone, which is enough for finding a
   // slot to take.
   const Point3F listener = listenerPosition();
   for (U32 i = 0; i < gNumSources; i++)
   {
      SourceSlot& slot = gSlots[i];
      if (!slot.handle)
      {
         slot.score = 0.0f;
         continue;
      }
      slot.score = channelVolume(S32(slot.type)) * slot.volume;
      ALint relative = AL_FALSE;
      alGetSourcei(slot.source, AL_SOURCE_RELATIVE, &relative);
      if (relative)
         continue;
      Point3F position;
      ALfloat referenceDistance = 1.0f, maxDistance = 1.0f;
      alGetSourcefv(slot.source, AL_POSITION, &position.x);
      alGetSourcef(slot.source, AL_REFERENCE_DISTANCE, &referenceDistance);
      alGetSourcef(slot.source, AL_MAX_DISTANCE, &maxDistance);
      const F32 d = distance(listener, position);
      if (d >= maxDistance)
         slot.score = 0.0f;
      else if (d > referenceDistance)
         slot.score *= (maxDistance - d) / (maxDistance - referenceDistance);
   }
   if (sourcesOnly)
      return;

   scoreCulled(gLoopCulledList);
   scoreCulled(gStreamCulledList);
}

/// Takes the source of the quietest sound scoring below the threshold; its
/// slot index, or -1 when every sound is as loud.
S32 alxCullLowestSource(F32 threshold)
{
   // Clears an error left by earlier AL calls.
   alGetError();
   S32 lowest = -1;
   // Free slots are not skipped here, so callers try findFreeSlot first. With scores 0.4, 0.2 and
   // 0.2 and a threshold of 0.3, the second slot is taken: ties go to the lower index. The
   // comparison is strict, so a sound as loud as the threshold keeps its source.
   for (U32 i = 0; i < gNumSources; i++)
      if (gSlots[i].score < threshold && (lowest < 0 || gSlots[i].score < gSlots[lowest].score))
         lowest = S32(i);
   if (lowest < 0)
      return -1;

   SourceSlot& slot = gSlots[lowest];
   // A loop that was created but not played goes to the waiting list, since it should stay silent
   // until alxPlayHandle. A loop that was playing goes to the culled list, from which the update
   // brings it back by itself.
   const bool neverStarted = (slot.handle & AUDIOHANDLE_INACTIVE_BIT) != 0;
   if (AudioLoopRecord* record = findLoopRecord(slot.handle))
   {
      if (neverStarted)
         gLoopWaitingList.push_back(record);
      else
      {
         record->mHandle |= AUDIOHANDLE_INACTIVE_BIT;
         record->mCullTime = nowMs();
         gLoopCulledList.push_back(record);
      }
   }
   if (AudioStreamSource* stream = findStreamRecord(slot.handle))
   {
      stream->mHandle |= AUDIOHANDLE_INACTIVE_BIT;
      if (neverStarted)
      {
         stream->setSource(0);
         gStreamWaitingList.push_back(stream);
      }
      else
      {
         detachStream(stream);
         stream->mCullTime = nowMs();
         gStreamCulledList.push_back(stream);
      }
   }
   // A one-shot sound has no record, so for it this is the end. Stopping also allows the next
   // sound to attach its own buffer.
   alSourceStop(slot.source);
   slot.release();
   return lowest;
}

/// Culled records that may take a source again, loudest first.
template <class T> std::vector<T*> resumable(const std::vector<T*>& culled)
{
   const U32 now = nowMs();
   // The result is a separate vector, so the callers can remove records from the culled list, or
   // cull others into it, while they walk the candidates.
   std::vector<T*> candidates;
   for (T* record : culled)
      if (record->mScore > ResumeScore && now - record->mCullTime > CullResumeDelayMs)
         candidates.push_back(record);
   std::stable_sort(candidates.begin(), candidates.end(), [](T* a, T* b) { return a->mScore > b->mScore; });
   return candidates;
}

void alxUpdateLoopingSources()
{
   // Candidates come loudest first, and a resumed slot takes its record's score at once. As
   // culling needs a strictly lower score, a later candidate cannot take the source from one
   // resumed earlier in this loop.
   for (AudioLoopRecord* record : resumable(gLoopCulledList))
   {
      S32 index = findFreeSlot();
      const bool fromCull = index < 0;
      if (fromCull)
         index = alxCullLowestSource(record->mScore);
      // The remaining candidates are no louder than this one, so they would not find a source
      // either.
      if (index < 0)
         return;
      if (fromCull && record->mBuffer.isNull())
      {
         // The record must be out of both lists before it enters the pool, or a later sound would
         // reuse a record that is still listed.
         removeFrom(gLoopCulledList, record);
         removeFrom(gLoopingList, record);
         returnLoopRecord(record);
         continue;
      }
      removeFrom(gLoopCulledList, record);
      SourceSlot& slot = gSlots[index];
      // The copied handle still carries the inactive bit; activateHandle clears it in slot and
      // record together and starts playback.
      slot.handle = record->mHandle;
      slot.buffer = record->mBuffer;
      slot.score = record->mScore;
      slot.volume = record->mDescription.mVolume;
      slot.type = U32(record->mDescription.mType);
      slot.environment = record->mEnvironment;
      const ALuint buffer = record->mBuffer.isNull() ? 0 : record->mBuffer->getALBuffer();
      const bool placed = record->mDescription.mIs3D;
      prepareSource(slot.source, record->mDescription, record->mDescription.mVolume, buffer, false,
                    placed ? &record->mPosition : nullptr, &record->mDirection);
      activateHandle(slot);
   }
}

void alxUpdateStreamingSources()
{
   // Only streams that own a slot are refilled; a culled stream has given up its source and has
   // nowhere to queue data.
   for (AudioStreamSource* stream : gStreamingList)
      if (findSlot(stream->mHandle) >= 0)
         stream->updateBuffers();

   for (AudioStreamSource* stream : resumable(gStreamCulledList))
   {
      S32 index = findFreeSlot();
      if (index < 0)
         index = alxCullLowestSource(stream->mScore);
      if (index < 0)
         return;
      // The stream leaves the culled list before it restarts, so a later pass does not try to give
      // it a second source. No buffer is set on the slot, since a stream feeds its own source.
      removeFrom(gStreamCulledList, stream);
      SourceSlot& slot = gSlots[index];
      startStream(stream, slot.source);
      slot.handle = stream->mHandle;
      slot.score = stream->mScore;
      slot.volume = stream->mDescription.mVolume;
      slot.type = U32(stream->mDescription.mType);
      slot.environment = stream->mEnvironment;
      activateHandle(slot);
   }
}

void alxReleaseStoppedSources()
{
   for (U32 i = 0; i < gNumSources; i++)
   {
      SourceSlot& slot = gSlots[i];
      // A stream that is opened but not yet played is not in the playing state either. The init
      // bit keeps its source from being taken back before alxPlayHandle.
      if (!slot.handle || (slot.handle & AUDIOHANDLE_STREAMING_INIT_BIT))
         continue;
      ALint state = AL_STOPPED;
      alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING)
         continue;
      AudioStreamSource* stream = findStreamRecord(slot.handle);
      // A stream that ran dry keeps its source: its refill goes on from where
      // it stopped. Only a stream that has nothing more to play gives it up.
      if (stream && !(slot.handle & AUDIOHANDLE_INACTIVE_BIT) && !stream->isFinished())
         continue;
      if (!(slot.handle & AUDIOHANDLE_INACTIVE_BIT))
      {
         AudioLoopRecord* record = findLoopRecord(slot.handle);
         // A loop that has lost its playback is queued for resumption instead of being forgotten.
         // The check keeps it from being listed twice.
         if (record && !contains(gLoopCulledList, record))
         {
            record->mHandle |= AUDIOHANDLE_INACTIVE_BIT;
            gLoopCulledList.push_back(record);
         }
      }
      if (stream)
         detachStream(stream);
      // Detaching matters for the next user: AL does not accept queued stream buffers on a source
      // that still has a static buffer attached.
      alSourcei(slot.source, AL_BUFFER, 0);
      slot.release();
   }
}

void updateDistanceGains()
{
   // AL's inverse distance model fades a sound but does not silence it at the maximum distance, so
   // the gain is cut to zero here. Within range the gain is rebuilt from the slot's volume, which
   // brings back a sound the listener has approached again.
   const Point3F listener = listenerPosition();
   for (U32 i = 0; i < gNumSources; i++)
   {
      SourceSlot& slot = gSlots[i];
      if (!slot.handle)
         continue;
      ALint relative = AL_FALSE;
      alGetSourcei(slot.source, AL_SOURCE_RELATIVE, &relative);
      if (relative)
         continue;
      Point3F position;
      ALfloat maxDistance = 0.0f;
      alGetSourcefv(slot.source, AL_POSITION, &position.x);
      alGetSourcef(slot.source, AL_MAX_DISTANCE, &maxDistance);
      if (distance(listener, position) > maxDistance)
         alSourcef(slot.source, AL_GAIN, 0.0f);
      else
         alSourcef(slot.source, AL_GAIN, alxLinearToGain(channelVolume(S32(slot.type)) * slot.volume));
   }
}

void forgetSources()
{
   // Walks the whole array and not just the used part, and only forgets the AL names. Deleting
   // them is done before this, in alxShutdownDriver.
   for (SourceSlot& slot : gSlots)
   {
      slot.release();
      slot.source = 0;
      slot.score = 0.0f;
   }
   gNumSources = 0;
}
} // namespace

//------------------------------------------------------------------------------
// Volume curve

F32 alxLinearToGain(F32 linear)
{
   if (linear <= 0.0f)
      return 0.0f;
   if (linear >= 1.0f)
      return 1.0f;
   // The result is below 128 because 1 and above returned earlier. For example, 0.5 gives index 64
   // and a gain of 0.123.
   return gVolumeCurve[S32(std::floor(linear * 128.0f))];
}

F32 alxGainToLinear(F32 gain)
{
   if (gain <= 0.0f)
      return 0.0f;
   if (gain >= 1.0f)
      return 1.0f;
   // Bisects the curve and, without an exact match, settles on the entry just below. A gain of 0.5
   // probes 64, 96, 112, 120, 116, 118 and 117, matches there and returns 117/128, about 0.914.
   // The probe cannot reach 128, as the midpoint rounds down.
   S32 low = 0, high = 128;
   S32 probe = 64;
   for (;;)
   {
      if (gVolumeCurve[probe] == gain)
         break;
      if (gain > gVolumeCurve[probe])
         low = probe;
      else
         high = probe;
      const S32 next = (low + high) / 2;
      if (next == probe)
         break;
      probe = next;
   }
   return F32(probe) / 128.0f;
}

//------------------------------------------------------------------------------
// Device

bool alxIsDriverUp() { return gContext != nullptr; }

bool alxInitDriver()
{
   // Starting again while the driver is up first tears everything down, so old sources and the old
   // context are not left behind.
   alxShutdownDriver();
   if (!bindOpenAL())
      return false;

   gDevice = alcOpenDevice(nullptr);
   if (gDevice)
   {
      gContext = alcCreateContext(gDevice, nullptr);
      if (gContext)
         alcMakeContextCurrent(gContext);
   }
   if (!gDevice || !gContext)
   {
      alxShutdownDriver();
      return false;
   }

   alGetError();
   ALuint sources[Audio::MaxNumSources] = {};
   U32 count = Audio::MaxNumSources;
   for (;;)
   {
      // On an error AL creates none of the requested sources, so the loop asks for one fewer until
      // the device agrees. The pool may therefore be smaller than MaxNumSources, which is why the
      // other loops run to gNumSources.
      alGenSources(ALsizei(count), sources);
      if (alGetError() == AL_NO_ERROR)
         break;
      if (--count == 0)
      {
         alxShutdownDriver();
         return false;
      }
   }

   gNumSources = count;
   for (U32 i = 0; i < Audio::MaxNumSources; i++)
   {
      gSlots[i].release();
      gSlots[i].source = i < count ? sources[i] : 0;
      gSlots[i].score = 0.0f;
   }
   // Channel volumes set before this call are put back to full.
   for (F32& volume : gChannelVolume)
      volume = 1.0f;
   alDistanceModel(AL_INVERSE_DISTANCE);
   alListenerf(AL_GAIN, 1.0f);
   // The hooks are set only once everything has succeeded, so a failed start does not install them
   // here.
   GameHooks::audio().updateFrame = alxUpdateFrame;
   GameHooks::audio().shutDown = alxShutdownDriver;
   return true;
}

void alxShutdownDriver()
{
   // Stopping sounds makes AL calls, so it needs the context. It also moves the loop records into
   // the pool, which is emptied below.
   if (gContext)
      alxStopAll();
   for (AudioLoopRecord* record : gLoopingList)
      delete record;
   for (AudioLoopRecord* record : gLoopPool)
      delete record;
   // The culled and waiting lists only point to records deleted above, so they are cleared without
   // another delete.
   gLoopingList.clear();
   gLoopCulledList.clear();
   gLoopWaitingList.clear();
   gLoopPool.clear();

   if (gContext)
   {
      // Sources go before buffers, because AL does not delete a buffer that is still attached to a
      // source.
      for (U32 i = 0; i < gNumSources; i++)
         alDeleteSources(1, &gSlots[i].source);
      AudioBuffer::releaseAllALBuffers();
   }
   forgetSources();

   if (gContext)
   {
      // The order is fixed: the context must not be current when it is destroyed, and the device
      // can be closed only after its context is gone. The AL binding goes last because these calls
      // still use it.
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(gContext);
   }
   if (gDevice)
      alcCloseDevice(gDevice);
   gContext = nullptr;
   gDevice = nullptr;
   unbindOpenAL();
}

//------------------------------------------------------------------------------
// Creating and starting sounds

AUDIOHANDLE alxCreateSource(const Audio::Description* description, const char* filename, const MatrixF* transform,
                            AudioSampleEnvironment* sampleEnvironment)
{
   if (!gContext || !description || !filename || !filename[0])
      return NULL_AUDIOHANDLE;
   const Audio::Description& d = *description;

   // This volume becomes the score: the sound's volume times fall-off and channel volume. It
   // decides whether the sound deserves a source, while the slot keeps the plain d.mVolume.
   F32 volume = d.mVolume;
   Point3F position(0.0f, 0.0f, 0.0f), direction(0.0f, 1.0f, 0.0f);
   if (transform)
   {
      // Column 3 of the transform is the position and column 1 the direction, matching the default
      // direction of (0, 1, 0).
      transform->getColumn(3, &position);
      transform->getColumn(1, &direction);
      if (d.mIs3D)
         volume *= distanceAttenuation(position, d.mReferenceDistance, d.mMaxDistance);
   }

   // A type outside the channels would index past the channel volumes.
   if (d.mType < 0 || d.mType >= Audio::NumAudioTypes)
      return NULL_AUDIOHANDLE;
   const bool loopsOrStreams = d.mIsLooping || d.mIsStreaming;
   if (!loopsOrStreams && gChannelVolume[d.mType] == 0.0f)
      return NULL_AUDIOHANDLE;
   // A volume of 0.8 at half fall-off on a channel at 0.1 gives 0.04. A one-shot is refused at
   // that level, while a buffered loop goes on and becomes a waiting record.
   volume *= gChannelVolume[d.mType];
   if (!loopsOrStreams && volume <= MinAudibleVolume)
      return NULL_AUDIOHANDLE;

   S32 index = -1;
   Resource<AudioBuffer> buffer;
   if (volume > MinAudibleVolume)
   {
      index = findFreeSlot();
      if (index < 0)
      {
         // Scores date from the last update and the listener or the sounds may have moved, so they
         // are refreshed before one is sacrificed.
         alxUpdateScores(true);
         index = alxCullLowestSource(volume);
      }
      if (index >= 0)
      {
         alGetError();
         if (!d.mIsStreaming)
         {
            buffer = AudioBuffer::find(filename);
            if (buffer.isNull())
               return NULL_AUDIOHANDLE;
         }
      }
   }

   if (index >= 0)
   {
      SourceSlot& slot = gSlots[index];
      // The inactive bit marks the sound as prepared but not started; alxPlayHandle looks for it
      // to decide whether to start the source.
      AUDIOHANDLE handle = getNewHandle() | AUDIOHANDLE_INACTIVE_BIT;
      slot.handle = handle;
      slot.type = U32(d.mType);
      slot.buffer = buffer;
      slot.score = volume;
      slot.volume = d.mVolume;
      slot.environment = sampleEnvironment;
      const Point3F* placed = (transform && d.mIs3D) ? &position : nullptr;
      if (!d.mIsStreaming)
         prepareSource(slot.source, d, d.mVolume, buffer->getALBuffer(), false, placed, &d.mConeVector);

      if (d.mIsLooping && !d.mIsStreaming)
      {
         // The slot, the record and the returned handle all need the list bit, because findRecord
         // turns away a handle without it.
         handle |= AUDIOHANDLE_LOOPING_BIT;
         slot.handle = handle;
         addLoopRecord(handle, buffer, d, sampleEnvironment, volume, position, direction);
      }

      if (d.mIsStreaming)
      {
         handle |= AUDIOHANDLE_STREAMING_BIT | AUDIOHANDLE_STREAMING_INIT_BIT;
         slot.handle = handle;
         AudioStreamSource* stream = createAudioStreamSource(filename);
         if (!stream)
         {
            // The slot was claimed above, so it has to be freed again or it would stay occupied by
            // a sound that does not exist.
            slot.release();
            return NULL_AUDIOHANDLE;
         }
         // The description and placement must be filled in before startStream, which reads them to
         // set up the source.
         stream->mHandle = handle;
         stream->mDescription = d;
         stream->mScore = volume;
         stream->mEnvironment = sampleEnvironment;
         stream->mPosition = position;
         stream->mDirection = direction;
         startStream(stream, slot.source);
         gStreamingList.push_back(stream);
      }
      return handle;
   }

   // No source: only a looping sound lives on, as a record waiting for one.
   if (!d.mIsLooping || d.mIsStreaming)
      return NULL_AUDIOHANDLE;
   buffer = AudioBuffer::find(filename);
   if (buffer.isNull())
      return NULL_AUDIOHANDLE;
   const AUDIOHANDLE handle = getNewHandle() | AUDIOHANDLE_LOOPING_BIT | AUDIOHANDLE_INACTIVE_BIT;
   // The record sits in the looping list, where its handle is looked up, and in the waiting list
   // until alxPlayHandle is called.
   gLoopWaitingList.push_back(addLoopRecord(handle, buffer, d, sampleEnvironment, volume, position, direction));
   return handle;
}

AUDIOHANDLE alxCreateSource(AudioDescription* description, const char* filename, const MatrixF* transform,
                            AudioSampleEnvironment* sampleEnvironment)
{
   if (!description)
      return NULL_AUDIOHANDLE;
   return alxCreateSource(description->getDescription(), filename, transform, sampleEnvironment);
}

AUDIOHANDLE alxCreateProfileSource(AudioProfile* profile, const MatrixF* transform)
{
   if (!profile || !profile->mDescriptionObject)
      return NULL_AUDIOHANDLE;
   return alxCreateSource(profile->mDescriptionObject->getDescription(), profile->mFilename, transform,
                          profile->mSampleEnvironment);
}

AUDIOHANDLE alxPlayHandle(AUDIOHANDLE handle)
{
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      SourceSlot& slot = gSlots[index];
      // Playing a sound that has already started changes nothing and does not restart it.
      if (slot.handle & AUDIOHANDLE_INACTIVE_BIT)
         activateHandle(slot);
      return handle;
   }
   AudioLoopRecord* record = findLoopRecord(handle);
   if (record && removeFrom(gLoopWaitingList, record))
   {
      // Moving the record to the culled list hands it to the per-frame update, so the sound can
      // start later if no source is available now. The handle is returned either way.
      gLoopCulledList.push_back(record);
      alxUpdateLoopingSources();
      return handle;
   }
   if (record && contains(gLoopCulledList, record))
   {
      alxUpdateLoopingSources();
      return handle;
   }
   return NULL_AUDIOHANDLE;
}

AUDIOHANDLE alxPlayProfile(AudioProfile* profile, const MatrixF* transform)
{
   const AUDIOHANDLE handle = alxCreateProfileSource(profile, transform);
   return handle ? alxPlayHandle(handle) : NULL_AUDIOHANDLE;
}

//------------------------------------------------------------------------------
// Stopping

void alxStop(AUDIOHANDLE handle)
{
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      SourceSlot& slot = gSlots[index];
      if (!(slot.handle & AUDIOHANDLE_INACTIVE_BIT))
         alSourceStop(slot.source);
      // Detaching the buffer drops AL's use of it before the slot releases its own reference.
      alSourcei(slot.source, AL_BUFFER, 0);
      slot.release();
   }
   if (AudioLoopRecord* record = findLoopRecord(handle))
   {
      // The record can be in several lists at once and is reused afterwards, so it is removed from
      // each of them first.
      removeFrom(gLoopWaitingList, record);
      removeFrom(gLoopCulledList, record);
      removeFrom(gLoopingList, record);
      returnLoopRecord(record);
   }
   if (AudioStreamSource* stream = findStreamRecord(handle))
   {
      removeFrom(gStreamWaitingList, stream);
      removeFrom(gStreamCulledList, stream);
      removeFrom(gStreamingList, stream);
      // The stream lets go of its source before it is destroyed; the slot that held it is already
      // free.
      detachStream(stream);
      stream->destroy();
   }
}

void alxStopAll()
{
   // Sounds with a source go first, then the records left without one. The two loops below end
   // because each alxStop removes the record whose handle it was given.
   for (S32 i = S32(gNumSources) - 1; i >= 0; i--)
      if (gSlots[i].handle)
         alxStop(gSlots[i].handle);
   while (!gLoopingList.empty())
      alxStop(gLoopingList.back()->mHandle);
   while (!gStreamingList.empty())
      alxStop(gStreamingList.back()->mHandle);
}

//------------------------------------------------------------------------------
// Parameters by handle

void alxSourceSetFloat(AUDIOHANDLE handle, ALenum parameter, ALfloat value)
{
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      SourceSlot& slot = gSlots[index];
      if (parameter == AL_GAIN)
      {
         // Both names are handled as a linear volume from here on. Changing the parameter as well
         // as the value keeps the record step below from converting a second time; without a slot,
         // that step does the conversion itself.
         value = alxGainToLinear(value);
         parameter = AL_GAIN_LINEAR;
      }
      if (parameter == AL_GAIN_LINEAR)
      {
         slot.volume = value;
         alSourcef(slot.source, AL_GAIN, alxLinearToGain(channelVolume(S32(slot.type)) * clamp01(value)));
      }
      else if (parameter == AL_PITCH)
         alSourcef(slot.source, AL_PITCH, value * gTimeScale);
      else
         alSourcef(slot.source, parameter, value);
   }

   // Records are updated even while the sound has a source, because resuming sets up the new
   // source from the record's description and placement.
   auto record = [&](Audio::Description& d, F32& pitch)
   {
      switch (parameter)
      {
      case AL_GAIN:
         d.mVolume = alxGainToLinear(value);
         break;
      case AL_GAIN_LINEAR:
         d.mVolume = value;
         break;
      case AL_PITCH:
         pitch = value * gTimeScale;
         break;
      case AL_REFERENCE_DISTANCE:
         d.mReferenceDistance = value;
         break;
      case AL_CONE_OUTER_GAIN:
         d.mConeOutsideVolume = value;
         break;
      default:
         break;
      }
   };
   if (AudioLoopRecord* loop = findLoopRecord(handle))
   {
      record(loop->mDescription, loop->mPitch);
      // A pitch of 1.5 at a time scale of 0.5 is stored as 0.75 with 0.5 beside it. It reads back
      // as 1.5 even if the global scale has changed since.
      if (parameter == AL_PITCH)
         loop->mTimeScale = gTimeScale;
   }
   if (AudioStreamSource* stream = findStreamRecord(handle))
      record(stream->mDescription, stream->mPitch);
}

void alxSource3f(AUDIOHANDLE handle, ALenum parameter, ALfloat x, ALfloat y, ALfloat z)
{
   const ALfloat values[3] = {x, y, z};
   const S32 index = findSlot(handle);
   // Other parameters are ignored. A velocity reaches AL but is not recorded, so it does not
   // survive the loss of the source.
   if (index >= 0 && (parameter == AL_POSITION || parameter == AL_DIRECTION || parameter == AL_VELOCITY))
      alSourcefv(gSlots[index].source, parameter, values);

   // The recorded position also feeds scoreCulled, so moving a silenced sound closer can bring it
   // back.
   auto record = [&](Point3F& position, Point3F& direction)
   {
      if (parameter == AL_POSITION)
         position.set(x, y, z);
      else if (parameter == AL_DIRECTION)
         direction.set(x, y, z);
   };
   if (AudioLoopRecord* loop = findLoopRecord(handle))
      record(loop->mPosition, loop->mDirection);
   if (AudioStreamSource* stream = findStreamRecord(handle))
      record(stream->mPosition, stream->mDirection);
}

void alxSourcei(AUDIOHANDLE handle, ALenum parameter, ALint value)
{
   const S32 index = findSlot(handle);
   if (index >= 0)
      alSourcei(gSlots[index].source, parameter, value);

   // Only the cone angles are kept for a later resume; other integer parameters last as long as
   // the source does.
   auto record = [&](Audio::Description& d)
   {
      if (parameter == AL_CONE_INNER_ANGLE)
         d.mConeInsideAngle = value;
      else if (parameter == AL_CONE_OUTER_ANGLE)
         d.mConeOutsideAngle = value;
   };
   if (AudioLoopRecord* loop = findLoopRecord(handle))
      record(loop->mDescription);
   if (AudioStreamSource* stream = findStreamRecord(handle))
      record(stream->mDescription);
}

void alxGetSourcef(AUDIOHANDLE handle, ALenum parameter, ALfloat* value)
{
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      SourceSlot& slot = gSlots[index];
      // The gain comes from the slot and not from AL, whose value also contains the channel volume
      // and may be zero beyond the maximum distance.
      if (parameter == AL_GAIN)
         *value = alxLinearToGain(slot.volume);
      else if (parameter == AL_GAIN_LINEAR)
         *value = slot.volume;
      else
         alGetSourcef(slot.source, parameter, value);
      return;
   }

   // Answers for a sound without a source. If the handle is unknown or the parameter is not
   // listed, *value is left as it was, so callers should initialise it.
   auto answer = [&](const Audio::Description& d, F32 pitch)
   {
      switch (parameter)
      {
      case AL_PITCH:
         *value = pitch;
         break;
      case AL_GAIN:
         *value = alxLinearToGain(d.mVolume);
         break;
      case AL_GAIN_LINEAR:
         *value = d.mVolume;
         break;
      case AL_REFERENCE_DISTANCE:
         *value = d.mReferenceDistance;
         break;
      case AL_CONE_OUTER_GAIN:
         *value = d.mConeOutsideVolume;
         break;
      default:
         break;
      }
   };
   if (AudioLoopRecord* loop = findLoopRecord(handle))
      answer(loop->mDescription, loop->mTimeScale != 0.0f ? loop->mPitch / loop->mTimeScale : loop->mPitch);
   else if (AudioStreamSource* stream = findStreamRecord(handle))
      answer(stream->mDescription, stream->mPitch);
}

void alxGetSource3f(AUDIOHANDLE handle, ALenum parameter, ALfloat* x, ALfloat* y, ALfloat* z)
{
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      ALfloat values[3] = {0.0f, 0.0f, 0.0f};
      alGetSourcefv(gSlots[index].source, parameter, values);
      *x = values[0];
      *y = values[1];
      *z = values[2];
      return;
   }
   auto answer = [&](const Point3F& position, const Point3F& direction)
   {
      // Only position and direction are recorded; for anything else the three outputs stay
      // untouched.
      const Point3F* point = parameter == AL_POSITION ? &position : (parameter == AL_DIRECTION ? &direction : nullptr);
      if (!point)
         return;
      *x = point->x;
      *y = point->y;
      *z = point->z;
   };
   if (AudioLoopRecord* loop = findLoopRecord(handle))
      answer(loop->mPosition, loop->mDirection);
   else if (AudioStreamSource* stream = findStreamRecord(handle))
      answer(stream->mPosition, stream->mDirection);
}

void alxGetSourcei(AUDIOHANDLE handle, ALenum parameter, ALint* value)
{
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      alGetSourcei(gSlots[index].source, parameter, value);
      return;
   }
   auto answer = [&](const Audio::Description& d)
   {
      if (parameter == AL_CONE_INNER_ANGLE)
         *value = d.mConeInsideAngle;
      else if (parameter == AL_CONE_OUTER_ANGLE)
         *value = d.mConeOutsideAngle;
      else if (parameter == AL_LOOPING)
         *value = 1;
   };
   if (AudioLoopRecord* loop = findLoopRecord(handle))
      answer(loop->mDescription);
   else if (AudioStreamSource* stream = findStreamRecord(handle))
      answer(stream->mDescription);
}

void alxListenerf(ALenum parameter, ALfloat value)
{
   // AL_GAIN_LINEAR is this layer's own parameter, so it is translated to a real gain before AL
   // sees it.
   if (parameter == AL_GAIN_LINEAR)
      alListenerf(AL_GAIN, alxLinearToGain(value));
   else
      alListenerf(parameter, value);
}

ALfloat alxGetListenerf(ALenum parameter)
{
   ALfloat value = 0.0f;
   if (parameter == AL_GAIN_LINEAR)
   {
      alGetListenerf(AL_GAIN, &value);
      return alxGainToLinear(value);
   }
   alGetListenerf(parameter, &value);
   return value;
}

//------------------------------------------------------------------------------
// Queries

bool alxIsPlaying(AUDIOHANDLE handle)
{
   // A culled loop has no slot and reports false, although its handle is still valid and it may
   // resume.
   const S32 index = findSlot(handle);
   if (index < 0)
      return false;
   ALint state = AL_STOPPED;
   alGetSourcei(gSlots[index].source, AL_SOURCE_STATE, &state);
   return state == AL_PLAYING;
}

F32 alxGetStreamPosition(AUDIOHANDLE handle)
{
   // Returns -1 when no stream has this handle, which keeps that case apart from a stream at
   // position 0.
   AudioStreamSource* stream = findStreamRecord(handle);
   return stream ? stream->GetElapsedTime() : -1.0f;
}

F32 alxGetStreamDuration(AUDIOHANDLE handle)
{
   AudioStreamSource* stream = findStreamRecord(handle);
   return stream ? stream->GetTotalTime() : -1.0f;
}

AudioStreamSource* alxFindStreamSource(AUDIOHANDLE handle) { return findStreamRecord(handle); }

// Length in milliseconds: bytes times 8 bits times 1000, divided by the bits per second. 176400
// bytes of 16-bit stereo at 44100 Hz give 176400 * 8000 / 1411200 = 1000.
U32 alxGetWaveLen(ALuint buffer)
{
   if (buffer == ALuint(-1))
      return 0;
   ALint frequency = 0, bits = 0, channels = 0, size = 0;
   alGetBufferi(buffer, AL_FREQUENCY, &frequency);
   alGetBufferi(buffer, AL_BITS, &bits);
   alGetBufferi(buffer, AL_CHANNELS, &channels);
   alGetBufferi(buffer, AL_SIZE, &size);
   if (!frequency || !bits || !channels)
   {
      Con::printError("alxGetWaveLen: invalid buffer");
      return 0;
   }
   // In 64 bits: a sound of half a megabyte already overflows 32.
   return U32(U64(U32(size)) * 8000 / (U64(bits) * U64(channels) * U64(frequency)));
}

//------------------------------------------------------------------------------
// Channels and time scale

bool alxSetChannelVolume(U32 channel, F32 volume)
{
   if (channel >= Audio::NumAudioTypes)
      return false;
   // The clamped value is applied at once to the playing sources of this channel. Culled sounds
   // pick it up when they are scored and prepared again.
   gChannelVolume[channel] = clamp01(volume);
   for (U32 i = 0; i < gNumSources; i++)
   {
      SourceSlot& slot = gSlots[i];
      if (!slot.handle || slot.type != channel)
         continue;
      ALint state = AL_STOPPED;
      alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING)
         alSourcef(slot.source, AL_GAIN, alxLinearToGain(gChannelVolume[channel] * clamp01(slot.volume)));
   }
   return true;
}

F32 alxGetChannelVolume(U32 channel) { return channel < Audio::NumAudioTypes ? gChannelVolume[channel] : 0.0f; }

// Only stores the scale. It takes effect when a source is next prepared or a pitch is next set, so
// sounds already playing keep their pitch until then.
void alxSetTimeScale(F32 scale) { gTimeScale = scale; }
F32 alxGetTimeScale() { return gTimeScale; }

//------------------------------------------------------------------------------
// The update

void alxUpdateFrame()
{
   if (!gContext)
      return;
   // The order matters: finished sounds give up their sources before others look for one, and
   // scores are fresh before the resume steps compare them. Loops resume ahead of streams, so they
   // get the first choice of free sources.
   updateDistanceGains();
   alxReleaseStoppedSources();
   alxUpdateScores(false);
   alxUpdateLoopingSources();
   alxUpdateStreamingSources();
}

AudioStreamSource* createAudioStreamSource(const char* filename)
{
   if (!filename)
      return nullptr;
   // This name selects the mixing source and is not a file, so it is tested before the extensions.
   // All comparisons ignore case.
   if (platformStricmp(filename, "oggMixedStream") == 0)
      return new OggMixedStreamSource(filename);
   const U32 length = platformStrlen(filename);
   // Names this short cannot hold an extension, and stepping back four characters would point
   // before the start of the string.
   if (length <= 3)
      return nullptr;
   if (length >= 4 && platformStricmp(filename + length - 4, ".ogg") == 0)
      return new VorbisStreamSource(filename);
   if (length >= 4 && platformStricmp(filename + length - 4, ".wav") == 0)
      return new WavStreamSource(filename);
   return nullptr;
}

namespace
{
/// Channel volumes are 1.0 from the start, also before the device comes up.
struct ChannelVolumeInit
{
   // Static storage starts at zero, which channelVolume would treat as silence. This constructor
   // runs before main and overwrites it.
   ChannelVolumeInit()
   {
      for (F32& volume : gChannelVolume)
         volume = 1.0f;
   }
} gChannelVolumeInit;
} // namespace
