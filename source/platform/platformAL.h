#pragma once
// The OpenAL entry points the audio layer calls. The program does not link an
// OpenAL library: each entry point is a pointer that holds a silent stub until
// the platform binds the library, and again after it unbinds it. Audio code
// calls the usual OpenAL names; the macros at the end route them to the table.
#include <AL/al.h>
#include <AL/alc.h>

#include "platform/types.h"

struct _GUID;

/// The EAX set and get calls, present only in libraries that offer EAX.
typedef ALenum (*EAXSetProc)(const _GUID* propertySet, ALuint property, ALuint source, ALvoid* value, ALuint size);
typedef ALenum (*EAXGetProc)(const _GUID* propertySet, ALuint property, ALuint source, ALvoid* value, ALuint size);

// clang-format off
// The 63 core calls, in the order of binding.
#define PLX_AL_FUNCTIONS(X) \
   /* state and queries */ \
   X(alEnable) X(alDisable) X(alIsEnabled) X(alGetBoolean) \
   X(alGetInteger) X(alGetFloat) X(alGetDouble) X(alGetBooleanv) \
   X(alGetIntegerv) X(alGetFloatv) X(alGetDoublev) X(alGetString) \
   X(alGetError) X(alIsExtensionPresent) X(alGetProcAddress) X(alGetEnumValue) \
   /* listener */ \
   X(alListeneri) X(alListenerf) X(alListener3f) X(alListenerfv) \
   X(alGetListeneri) X(alGetListenerf) X(alGetListener3f) X(alGetListenerfv) \
   /* sources */ \
   X(alGenSources) X(alDeleteSources) X(alIsSource) X(alSourcei) \
   X(alSourcef) X(alSource3f) X(alSourcefv) X(alGetSourcei) \
   X(alGetSourcef) X(alGetSourcefv) X(alSourcePlayv) X(alSourcePausev) \
   X(alSourceStopv) X(alSourceRewindv) X(alSourcePlay) X(alSourcePause) \
   X(alSourceStop) X(alSourceRewind) \
   /* buffers */ \
   X(alGenBuffers) X(alDeleteBuffers) X(alIsBuffer) X(alBufferData) \
   X(alGetBufferi) X(alGetBufferf) X(alSourceQueueBuffers) X(alSourceUnqueueBuffers) \
   /* global */ \
   X(alDistanceModel) X(alDopplerFactor) X(alDopplerVelocity) \
   /* context */ \
   X(alcOpenDevice) X(alcCloseDevice) X(alcCreateContext) X(alcMakeContextCurrent) \
   X(alcProcessContext) X(alcGetCurrentContext) X(alcGetContextsDevice) X(alcSuspendContext) \
   X(alcDestroyContext) X(alcGetError)

// Extension calls X(name, pointer type), looked up through alGetProcAddress.
#define PLX_AL_EXTENSION_FUNCTIONS(X) \
   X(EAXSet, EAXSetProc) \
   X(EAXGet, EAXGetProc)

// clang-format on

#define PLX_AL_DECLARE(n) extern decltype(&::n) plxal_##n;
#define PLX_AL_DECLARE_EXTENSION(n, t) extern t plxal_##n;
PLX_AL_FUNCTIONS(PLX_AL_DECLARE)
PLX_AL_EXTENSION_FUNCTIONS(PLX_AL_DECLARE_EXTENSION)
#undef PLX_AL_DECLARE
#undef PLX_AL_DECLARE_EXTENSION

/// Loads the OpenAL library and binds the table; false (with every entry a
/// stub) when the library or one of the core calls is missing.
bool bindOpenAL();
/// Unloads the library and puts every stub back.
void unbindOpenAL();

#ifndef PLX_AL_NO_RENAME
#define alEnable plxal_alEnable
#define alDisable plxal_alDisable
#define alIsEnabled plxal_alIsEnabled
#define alGetBoolean plxal_alGetBoolean
#define alGetInteger plxal_alGetInteger
#define alGetFloat plxal_alGetFloat
#define alGetDouble plxal_alGetDouble
#define alGetBooleanv plxal_alGetBooleanv
#define alGetIntegerv plxal_alGetIntegerv
#define alGetFloatv plxal_alGetFloatv
#define alGetDoublev plxal_alGetDoublev
#define alGetString plxal_alGetString
#define alGetError plxal_alGetError
#define alIsExtensionPresent plxal_alIsExtensionPresent
#define alGetProcAddress plxal_alGetProcAddress
#define alGetEnumValue plxal_alGetEnumValue
#define alListeneri plxal_alListeneri
#define alListenerf plxal_alListenerf
#define alListener3f plxal_alListener3f
#define alListenerfv plxal_alListenerfv
#define alGetListeneri plxal_alGetListeneri
#define alGetListenerf plxal_alGetListenerf
#define alGetListener3f plxal_alGetListener3f
#define alGetListenerfv plxal_alGetListenerfv
#define alGenSources plxal_alGenSources
#define alDeleteSources plxal_alDeleteSources
#define alIsSource plxal_alIsSource
#define alSourcei plxal_alSourcei
#define alSourcef plxal_alSourcef
#define alSource3f plxal_alSource3f
#define alSourcefv plxal_alSourcefv
#define alGetSourcei plxal_alGetSourcei
#define alGetSourcef plxal_alGetSourcef
#define alGetSourcefv plxal_alGetSourcefv
#define alSourcePlayv plxal_alSourcePlayv
#define alSourcePausev plxal_alSourcePausev
#define alSourceStopv plxal_alSourceStopv
#define alSourceRewindv plxal_alSourceRewindv
#define alSourcePlay plxal_alSourcePlay
#define alSourcePause plxal_alSourcePause
#define alSourceStop plxal_alSourceStop
#define alSourceRewind plxal_alSourceRewind
#define alGenBuffers plxal_alGenBuffers
#define alDeleteBuffers plxal_alDeleteBuffers
#define alIsBuffer plxal_alIsBuffer
#define alBufferData plxal_alBufferData
#define alGetBufferi plxal_alGetBufferi
#define alGetBufferf plxal_alGetBufferf
#define alSourceQueueBuffers plxal_alSourceQueueBuffers
#define alSourceUnqueueBuffers plxal_alSourceUnqueueBuffers
#define alDistanceModel plxal_alDistanceModel
#define alDopplerFactor plxal_alDopplerFactor
#define alDopplerVelocity plxal_alDopplerVelocity
#define alcOpenDevice plxal_alcOpenDevice
#define alcCloseDevice plxal_alcCloseDevice
#define alcCreateContext plxal_alcCreateContext
#define alcMakeContextCurrent plxal_alcMakeContextCurrent
#define alcProcessContext plxal_alcProcessContext
#define alcGetCurrentContext plxal_alcGetCurrentContext
#define alcGetContextsDevice plxal_alcGetContextsDevice
#define alcSuspendContext plxal_alcSuspendContext
#define alcDestroyContext plxal_alcDestroyContext
#define alcGetError plxal_alcGetError
#define EAXSet plxal_EAXSet
#define EAXGet plxal_EAXGet
#endif
