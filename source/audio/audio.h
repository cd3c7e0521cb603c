#pragma once
// The audio layer: every sound of the program plays through a fixed pool of
// at most 16 OpenAL sources. Callers hold audio handles, never sources; the
// layer hands a source to the loudest sounds and culls the quietest ones.
#include "math/mPoint.h"
#include "platform/platformAL.h"
#include "platform/types.h"

class MatrixF;
class AudioDescription;
class AudioProfile;
class AudioSampleEnvironment;
class AudioStreamSource;

/// A 32-bit number naming one sound; 0 names none.
typedef U32 AUDIOHANDLE;
constexpr AUDIOHANDLE NULL_AUDIOHANDLE = 0;

/// The flag bits above the 28-bit counter of a handle.
enum AudioHandleBits : U32
{
   AUDIOHANDLE_COUNTER_MASK = 0x0FFFFFFF,
   AUDIOHANDLE_STREAMING_INIT_BIT = BIT(28), ///< streamed, created and not yet started
   AUDIOHANDLE_INACTIVE_BIT = BIT(29),       ///< not yet started, or culled (holds no source)
   AUDIOHANDLE_STREAMING_BIT = BIT(30),      ///< has a stream record
   AUDIOHANDLE_LOOPING_BIT = BIT(31),        ///< has a loop record
};

/// The layer's own parameter: a linear volume that becomes AL_GAIN through the volume curve.
constexpr ALenum AL_GAIN_LINEAR = 0xFF01;

namespace Audio
{
enum
{
   NumAudioTypes = 32, ///< channels, each with its own volume
   MaxNumSources = 16,
};

/// How a sound plays: the part of an AudioDescription that the layer copies.
struct Description
{
   F32 mVolume = 1.0f;
   bool mIsLooping = false;
   bool mIsStreaming = false;
   bool mIs3D = false;
   F32 mReferenceDistance = 1.0f;
   F32 mMaxDistance = 100.0f;
   S32 mConeInsideAngle = 360;
   S32 mConeOutsideAngle = 360;
   F32 mConeOutsideVolume = 1.0f;
   Point3F mConeVector = Point3F(0.0f, 0.0f, 1.0f);
   F32 mEnvironmentLevel = 0.0f;
   S32 mLoopCount = -1;
   S32 mMinLoopGap = 0;
   S32 mMaxLoopGap = 0;
   S32 mType = 0;
};

/// Two handles name the same sound when their counters and streaming bits agree.
inline bool sameSound(AUDIOHANDLE a, AUDIOHANDLE b)
{
   const U32 mask = AUDIOHANDLE_COUNTER_MASK | AUDIOHANDLE_STREAMING_BIT;
   return (a & mask) == (b & mask);
}
} // namespace Audio

bool alxInitDriver();
void alxShutdownDriver();
/// True between a successful alxInitDriver and alxShutdownDriver.
bool alxIsDriverUp();

AUDIOHANDLE alxCreateSource(const Audio::Description* description, const char* filename,
                            const MatrixF* transform = nullptr, AudioSampleEnvironment* sampleEnvironment = nullptr);
AUDIOHANDLE alxCreateSource(AudioDescription* description, const char* filename, const MatrixF* transform = nullptr,
                            AudioSampleEnvironment* sampleEnvironment = nullptr);
AUDIOHANDLE alxCreateProfileSource(AudioProfile* profile, const MatrixF* transform = nullptr);
/// Starts a created sound; the handle, or 0 when it names none that can start.
AUDIOHANDLE alxPlayHandle(AUDIOHANDLE handle);
/// Creates and starts a sound of a profile.
AUDIOHANDLE alxPlayProfile(AudioProfile* profile, const MatrixF* transform = nullptr);
void alxStop(AUDIOHANDLE handle);
void alxStopAll();

void alxSourceSetFloat(AUDIOHANDLE handle, ALenum parameter, ALfloat value);
void alxSource3f(AUDIOHANDLE handle, ALenum parameter, ALfloat x, ALfloat y, ALfloat z);
void alxSourcei(AUDIOHANDLE handle, ALenum parameter, ALint value);
void alxGetSourcef(AUDIOHANDLE handle, ALenum parameter, ALfloat* value);
void alxGetSource3f(AUDIOHANDLE handle, ALenum parameter, ALfloat* x, ALfloat* y, ALfloat* z);
void alxGetSourcei(AUDIOHANDLE handle, ALenum parameter, ALint* value);
void alxListenerf(ALenum parameter, ALfloat value);
ALfloat alxGetListenerf(ALenum parameter);

/// True only when the handle holds a source that is playing.
bool alxIsPlaying(AUDIOHANDLE handle);
/// Seconds from the stream record; -1 when the handle has none.
F32 alxGetStreamPosition(AUDIOHANDLE handle);
F32 alxGetStreamDuration(AUDIOHANDLE handle);
/// Milliseconds of sound in an AL buffer.
U32 alxGetWaveLen(ALuint buffer);
AudioStreamSource* alxFindStreamSource(AUDIOHANDLE handle);

/// The per-frame update: distance gains, stopped sources released, culled sounds resumed, streams refilled.
void alxUpdateFrame();

/// A stream source for a file name: "oggMixedStream", "*.ogg" or "*.wav"; null for anything else.
AudioStreamSource* createAudioStreamSource(const char* filename);

/// The volume curve between linear volume and AL gain.
F32 alxLinearToGain(F32 linear);
F32 alxGainToLinear(F32 gain);

/// Channel volumes (0 to 31). Setting one clamps it to 0..1 and updates the
/// playing sounds of the channel; false for a channel out of range.
bool alxSetChannelVolume(U32 channel, F32 volume);
F32 alxGetChannelVolume(U32 channel);

/// The game's time scale, multiplied into every pitch given to AL.
void alxSetTimeScale(F32 scale);
F32 alxGetTimeScale();
