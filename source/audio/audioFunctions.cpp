// The audio script interface: the device, sounds by profile or description,
// their parameters, the listener and the channel volumes.
#include <cstdlib>

#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/resManager.h"
#include "math/mMatrix.h"
#include "platform/platform.h"

namespace
{
/// What a parameter name may be used for.
enum ParameterKind : U32
{
   // The bits form three groups: what the parameter belongs to, whether it can be read or written,
   // and the type of its value. A table row combines all that apply to it, while a lookup names
   // just the ones it needs.
   Source = BIT(0),
   Listener = BIT(1),
   Context = BIT(2),
   Get = BIT(3),
   Set = BIT(4),
   Int = BIT(5),
   Float = BIT(6),
   Float3 = BIT(7),
   Float6 = BIT(8),
};

struct ParameterName
{
   const char* name;
   ALenum number;
   U32 kinds;
};

// One row can serve several functions: AL_POSITION is found by alxSource3f, asking for Source, Set
// and Float3, and by alListener3f, asking for Listener, Set and Float3. The Context rows have no
// value type because alGetString returns their values as text.
const ParameterName gParameterNames[] = {
    {"AL_GAIN", AL_GAIN, Source | Listener | Get | Set | Float},
    {"AL_GAIN_LINEAR", AL_GAIN_LINEAR, Source | Listener | Get | Set | Float},
    {"AL_PITCH", AL_PITCH, Source | Get | Set | Float},
    {"AL_REFERENCE_DISTANCE", AL_REFERENCE_DISTANCE, Source | Get | Set | Float},
    {"AL_MAX_DISTANCE", AL_MAX_DISTANCE, Source | Get | Set | Float},
    {"AL_CONE_OUTER_GAIN", AL_CONE_OUTER_GAIN, Source | Get | Set | Float},
    {"AL_POSITION", AL_POSITION, Source | Listener | Get | Set | Float3},
    {"AL_DIRECTION", AL_DIRECTION, Source | Get | Set | Float3},
    {"AL_VELOCITY", AL_VELOCITY, Source | Listener | Get | Set | Float3},
    {"AL_ORIENTATION", AL_ORIENTATION, Listener | Set | Float6},
    {"AL_CONE_INNER_ANGLE", AL_CONE_INNER_ANGLE, Source | Get | Set | Int},
    {"AL_CONE_OUTER_ANGLE", AL_CONE_OUTER_ANGLE, Source | Get | Set | Int},
    {"AL_LOOPING", AL_LOOPING, Source | Get | Set | Int},
    {"AL_VENDOR", AL_VENDOR, Context | Get},
    {"AL_VERSION", AL_VERSION, Context | Get},
    {"AL_RENDERER", AL_RENDERER, Context | Get},
    {"AL_EXTENSIONS", AL_EXTENSIONS, Context | Get},
};

/// The AL number of the first row of that name having every kind asked for;
/// an unknown name is reported as the caller's error.
bool getEnum(const char* name, ALenum& number, U32 kinds, const char* caller)
{
   for (const ParameterName& row : gParameterNames)
   {
      // Each requested bit must be present, and extra bits in the row do no harm. AL_PITCH asked
      // for with Listener, Set and Float is refused, as its row lacks Listener. Letter case in the
      // name is ignored.
      if ((row.kinds & kinds) == kinds && platformStricmp(row.name, name) == 0)
      {
         number = row.number;
         return true;
      }
   }
   // The number is left unset on this path, so callers have to return without using it.
   Con::printError("%s: invalid enum name '%s'", caller, name);
   return false;
}

/// Handles travel through script as signed integers (a looping handle has bit
/// 31 set); either spelling of the 32 bits reads back as the same handle.
AUDIOHANDLE readHandle(const char* text) { return AUDIOHANDLE(std::strtoll(text, nullptr, 10)); }

const char* formatThree(F32 x, F32 y, F32 z)
{
   // The text lives in a console return buffer, since a local array would be gone when the script
   // reads it. Each number is padded to at least 7 characters, so 1, -2.5 and 0 give "  1.000
   // -2.500   0.000" and may be parted by more than one space.
   char* buffer = Con::allocReturnBuffer(64);
   platformSprintf(buffer, 64, "%7.3f %7.3f %7.3f", x, y, z);
   return buffer;
}

/// Three floats from one "x y z" argument (count 1) or three arguments.
Point3F readThree(const char** argv, S32 count)
{
   // Starting from zero covers short input: the single argument "1 2" gives (1, 2, 0), and a count
   // of 2 gives the origin.
   Point3F point(0.0f, 0.0f, 0.0f);
   if (count == 1)
      platformSscanf(argv[0], "%g %g %g", &point.x, &point.y, &point.z);
   else if (count >= 3)
      point.set(platformAtof(argv[0]), platformAtof(argv[1]), platformAtof(argv[2]));
   return point;
}

/// A transform without rotation placed at the arguments from `first` on; the
/// coordinates the caller did not give are 0.
MatrixF translationFrom(S32 argc, const char** argv, S32 first)
{
   MatrixF transform(true);
   Point3F position(0.0f, 0.0f, 0.0f);
   F32* coordinates[3] = {&position.x, &position.y, &position.z};
   // Stops at the last argument given. With argc 4 and first 2, x comes from argv[2], y from
   // argv[3], and z stays 0.
   for (S32 i = 0; i < 3 && first + i < argc; i++)
      *coordinates[i] = platformAtof(argv[first + i]);
   // Column 3 of the matrix holds the translation.
   transform.setColumn(3, position);
   return transform;
}
} // namespace

//------------------------------------------------------------------------------
// The device

ConsoleFunction(OpenALInitDriver, bool, 1, 1, "")
{
   if (!alxInitDriver())
      return false;
   // Sound files are opened by the audio code itself, never loaded as resources.
   if (ResourceManager && ResourceManager->getCreateFunction("a.wav") != &createAudioResource)
   {
      ResourceManager->registerExtension(".wav", &createAudioResource);
      ResourceManager->registerExtension(".ogg", &createAudioResource);
   }
   return true;
}

ConsoleFunction(OpenALShutdownDriver, void, 1, 1, "") { alxShutdownDriver(); }

ConsoleFunction(OpenALRegisterExtensions, void, 1, 1, "") {}

ConsoleFunction(alGetString, const char*, 2, 2, "")
{
   ALenum number;
   if (!getEnum(argv[1], number, Context | Get, "alGetString"))
      return "";
   // alGetString may return null, for example without a current context, and the script then gets
   // an empty string.
   const ALchar* text = alGetString(number);
   return text ? text : "";
}

//------------------------------------------------------------------------------
// Sounds

ConsoleFunction(alxCreateSource, S32, 2, 6, "")
{
   // The first argument is tried as a profile, then as a description. The arguments after it shift
   // accordingly: a profile's coordinates start at argv[2], while a description has its file name
   // there and its coordinates from argv[3].
   AudioProfile* profile = nullptr;
   if (Sim::findAudioProfile(argv[1], profile))
   {
      // With no coordinates at all, no transform is passed, which is not the same call as passing
      // one placed at the origin.
      if (argc == 2)
         return S32(alxCreateProfileSource(profile));
      const MatrixF transform = translationFrom(argc, argv, 2);
      // The cast keeps the 32 bits of the handle, so one with bit 31 set reaches the script as a
      // negative number, which readHandle turns back.
      return S32(alxCreateProfileSource(profile, &transform));
   }

   AudioDescription* description = nullptr;
   if (Sim::findAudioDescription(argv[1], description))
   {
      const char* filename = argc > 2 ? argv[2] : nullptr;
      if (argc <= 3)
         return S32(alxCreateSource(description, filename));
      const MatrixF transform = translationFrom(argc, argv, 3);
      return S32(alxCreateSource(description, filename, &transform));
   }

   Con::printMessage("Unable to locate audio profile/description '%s'", argv[1]);
   return 0;
}

ConsoleFunction(alxPlay, S32, 2, 5, "")
{
   // A single argument is first read as a handle to play. A name with no leading number reads as 0
   // and goes on to the profile lookup, while calls with a position skip this step.
   if (argc == 2)
   {
      const AUDIOHANDLE handle = readHandle(argv[1]);
      if (handle != NULL_AUDIOHANDLE)
         return S32(alxPlayHandle(handle));
   }

   AudioProfile* profile = nullptr;
   if (!Sim::findAudioProfile(argv[1], profile))
   {
      Con::printMessage("Unable to locate audio profile '%s'", argv[1]);
      return 0;
   }
   Point3F position(0.0f, 0.0f, 0.0f);
   // The position is either one "x y z" string (argc 3) or three separate numbers (argc 5); in
   // other cases it stays at the origin.
   if (argc == 3)
      position = readThree(argv + 2, 1);
   else if (argc == 5)
      position = readThree(argv + 2, 3);
   MatrixF transform(true);
   transform.setColumn(3, position);
   // Unlike alxCreateSource with a bare profile name, this always hands over a transform.
   return S32(alxPlayProfile(profile, &transform));
}

ConsoleFunction(alxStop, void, 2, 2, "")
{
   const AUDIOHANDLE handle = readHandle(argv[1]);
   if (handle != NULL_AUDIOHANDLE)
      alxStop(handle);
}

ConsoleFunction(alxStopAll, void, 1, 1, "") { alxStopAll(); }

ConsoleFunction(alxIsPlaying, bool, 2, 5, "")
{
   const AUDIOHANDLE handle = readHandle(argv[1]);
   // The null handle is answered here, without asking the audio layer.
   return handle != NULL_AUDIOHANDLE && alxIsPlaying(handle);
}

//------------------------------------------------------------------------------
// Parameters of a sound

ConsoleFunction(alxSourcef, void, 4, 4, "")
{
   ALenum number;
   // The last argument only labels the error message, so the log shows the cAudio_ name rather
   // than the one the script called.
   if (!getEnum(argv[2], number, Source | Set | Float, "cAudio_alxSourcef"))
      return;
   alxSourceSetFloat(readHandle(argv[1]), number, platformAtof(argv[3]));
}

ConsoleFunction(alxSource3f, void, 3, 6, "")
{
   ALenum number;
   if (!getEnum(argv[2], number, Source | Set | Float3, "cAudio_alxSource3f"))
      return;
   // Only one string (argc 4) or three numbers (argc 6) make a vector. Without this check, argc 5
   // would be read as three numbers and readThree would go past the last argument to argv[5].
   if (argc == 3 || argc == 5)
   {
      Con::printError("cAudio_alxSource3f: wrong number of args");
      return;
   }
   const Point3F value = readThree(argv + 3, argc == 4 ? 1 : 3);
   alxSource3f(readHandle(argv[1]), number, value.x, value.y, value.z);
}

ConsoleFunction(alxSourcei, void, 4, 4, "")
{
   ALenum number;
   if (!getEnum(argv[2], number, Source | Set | Int, "cAudio_alxSourcei"))
      return;
   alxSourcei(readHandle(argv[1]), number, platformAtoi(argv[3]));
}

ConsoleFunction(alxGetSourcef, F32, 3, 3, "")
{
   ALenum number;
   if (!getEnum(argv[2], number, Source | Get | Float, "cAudio_alxGetSourcef"))
      return 0.0f;
   // Starts at 0 so that the script gets a defined result even if the call stores nothing.
   ALfloat value = 0.0f;
   alxGetSourcef(readHandle(argv[1]), number, &value);
   return value;
}

ConsoleFunction(alxGetSource3f, const char*, 3, 3, "")
{
   ALenum number;
   if (!getEnum(argv[2], number, Source | Get | Float3, "cAudio_alxGetSource3f"))
      return "0 0 0";
   ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
   alxGetSource3f(readHandle(argv[1]), number, &x, &y, &z);
   return formatThree(x, y, z);
}

ConsoleFunction(alxGetSourcei, S32, 3, 3, "")
{
   ALenum number;
   if (!getEnum(argv[2], number, Source | Get | Int, "cAudio_alxGetSourcei"))
      return 0;
   ALint value = 0;
   alxGetSourcei(readHandle(argv[1]), number, &value);
   return value;
}

//------------------------------------------------------------------------------
// The listener

ConsoleFunction(alxListenerf, void, 3, 3, "")
{
   ALenum number;
   if (!getEnum(argv[1], number, Listener | Set | Float, "alxListenerf"))
      return;
   alxListenerf(number, platformAtof(argv[2]));
}

ConsoleFunction(alListener3f, void, 3, 5, "")
{
   ALenum number;
   if (!getEnum(argv[1], number, Listener | Set | Float3, "alListener3f"))
      return;
   // There is no handle argument here, so the counts are one lower than in alxSource3f: argc 3 is
   // one string, argc 5 is three numbers, and argc 4 would make readThree run past the end.
   if (argc == 4)
   {
      Con::printError("alListener3f: wrong number of arguments");
      return;
   }
   const Point3F value = readThree(argv + 2, argc == 3 ? 1 : 3);
   alListener3f(number, value.x, value.y, value.z);
}

ConsoleFunction(alxGetListenerf, F32, 2, 2, "")
{
   ALenum number;
   if (!getEnum(argv[1], number, Source | Get | Float, "alxGetListenerf"))
      return 0.0f;
   return alxGetListenerf(number);
}

ConsoleFunction(alGetListener3f, const char*, 2, 2, "")
{
   ALenum number;
   if (!getEnum(argv[1], number, Listener | Get | Float3, "alGetListener3f"))
      return "0 0 0";
   // Preset so that formatThree has defined numbers even if AL reports an error and leaves them
   // alone.
   ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
   alGetListener3f(number, &x, &y, &z);
   return formatThree(x, y, z);
}

ConsoleFunction(alGetListeneri, S32, 2, 2, "")
{
   ALenum number;
   if (!getEnum(argv[1], number, Source | Get | Int, "alGetListeneri"))
      return 0;
   ALint value = 0;
   alGetListeneri(number, &value);
   return value;
}

//------------------------------------------------------------------------------
// Channels, streams and files

ConsoleFunction(alxGetChannelVolume, F32, 2, 2, "")
{
   const S32 channel = platformAtoi(argv[1]);
   // Checked while still signed: -1 cast to U32 would become 4294967295. Valid channels run from 0
   // to NumAudioTypes - 1, and text that is not a number reads as channel 0.
   if (channel < 0 || channel >= Audio::NumAudioTypes)
   {
      Con::printError("alxGetChannelVolume: invalid channel '%d'", channel);
      return 0.0f;
   }
   return alxGetChannelVolume(U32(channel));
}

ConsoleFunction(alxSetChannelVolume, bool, 3, 3, "")
{
   const S32 channel = platformAtoi(argv[1]);
   // An invalid channel is refused before the volume is even parsed, and the script sees false.
   if (channel < 0 || channel >= Audio::NumAudioTypes)
   {
      Con::printError("alxSetChannelVolume: channel '%d' out of range [0, %d]", channel, S32(Audio::NumAudioTypes));
      return false;
   }
   return alxSetChannelVolume(U32(channel), platformAtof(argv[2]));
}

ConsoleFunction(alxGetStreamPosition, F32, 2, 2, "")
{
   const AUDIOHANDLE handle = readHandle(argv[1]);
   // The null handle gives -1, which a script can tell apart from a stream standing at position 0.
   return handle == NULL_AUDIOHANDLE ? -1.0f : alxGetStreamPosition(handle);
}

ConsoleFunction(alxGetStreamDuration, F32, 2, 2, "")
{
   const AUDIOHANDLE handle = readHandle(argv[1]);
   return handle == NULL_AUDIOHANDLE ? -1.0f : alxGetStreamDuration(handle);
}

ConsoleFunction(alxGetWaveLen, S32, 2, 2, "")
{
   Resource<AudioBuffer> buffer = AudioBuffer::find(argv[1]);
   // A name that find cannot resolve gives 0 here, before the buffer is dereferenced; otherwise
   // the length is worked out from its AL buffer.
   if (buffer.isNull())
      return 0;
   return S32(alxGetWaveLen(buffer->getALBuffer()));
}
