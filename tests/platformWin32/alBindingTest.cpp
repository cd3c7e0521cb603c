// The OpenAL table: silent stubs before and after binding, and binding against
// the system's OpenAL library with its null output (never a sound device).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platformWin32/winOpenAL.h"

namespace
{
// The table of OpenAL pointers is shared by the whole process, so each test starts and ends with
// the stubs in place.
class ALBinding : public testing::Test
{
 protected:
   void SetUp() override
   {
      // OpenAL Soft reads this variable when it initialises, so it has to be set before a test
      // binds the library.
      setenv("ALSOFT_DRIVERS", "null", 1);
      unbindOpenAL();
   }
   void TearDown() override { unbindOpenAL(); }
};

} // namespace

TEST_F(ALBinding, UnboundCallsAreSilentAndAnswerZero)
{
   testing::internal::CaptureStdout();
   EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
   EXPECT_EQ(alcGetCurrentContext(), nullptr);
   EXPECT_EQ(alGetError(), 0);
   EXPECT_EQ(alGetString(AL_VERSION), nullptr);
   EXPECT_EQ(alIsSource(1), AL_FALSE);
   EXPECT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 0.0f);
   // A value no call would hand out here: it must survive alGenSources, which shows that the stub
   // leaves output arguments untouched rather than zeroing them.
   ALuint source = 77;
   alGenSources(1, &source);
   EXPECT_EQ(source, 77u);
   alSourcePlay(source);
   EXPECT_EQ(EAXSet(nullptr, 0, 0, nullptr, 0), 0);
   EXPECT_EQ(EAXGet(nullptr, 0, 0, nullptr, 0), 0);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ALBinding, BindsEveryCoreCallOfTheSystemLibraryAndLeavesEAXAsStubs)
{
   // Binding overwrites these pointers, so the stub addresses are saved first. They are compared
   // both after binding and after unbinding.
   const auto stubGetError = plxal_alGetError;
   const auto stubOpenDevice = plxal_alcOpenDevice;
   const auto stubEAXSet = plxal_EAXSet;
   const auto stubEAXGet = plxal_EAXGet;

   testing::internal::CaptureStdout();
   const bool bound = bindOpenAL();
   const std::string output = testing::internal::GetCapturedStdout();
   // Checked only after the capture has ended, because a failed ASSERT returns at once and would
   // leave stdout captured.
   ASSERT_TRUE(bound);
   EXPECT_TRUE(isOpenALBound());
   // The EAX calls are optional: a missing one is reported but does not fail the binding. The
   // exact match also proves that no core call was reported missing.
   EXPECT_EQ(output, " Missing OpenAL Extension function 'EAXSet'\n"
                     " Missing OpenAL Extension function 'EAXGet'\n");
   EXPECT_EQ(plxal_EAXSet, stubEAXSet);
   EXPECT_EQ(plxal_EAXGet, stubEAXGet);
   EXPECT_NE(plxal_alGetError, stubGetError);
   EXPECT_NE(plxal_alcOpenDevice, stubOpenDevice);
   // Each entry is what the library exports under its name (spelled out per
   // name: forwarding would expand the names through the engine's AL macros).
   void* library = dlopen("libopenal.so.1", RTLD_NOW | RTLD_NOLOAD);
   // RTLD_NOLOAD gives a handle only if the library is already loaded, so null would mean that
   // bindOpenAL() had loaded something else. The handle adds a reference, which dlclose() drops
   // without unloading the bound library.
   ASSERT_NE(library, nullptr);
#define PLX_EXPECT_FROM_LIBRARY(n) EXPECT_EQ(reinterpret_cast<void*>(plxal_##n), dlsym(library, #n)) << #n;
   // The list macro expands the check once per name, so a call added to the list is covered
   // without a change here.
   PLX_AL_FUNCTIONS(PLX_EXPECT_FROM_LIBRARY)
   dlclose(library);

   // The calls work: a device on the null output, a context and a source.
   ALCdevice* device = alcOpenDevice(nullptr);
   ASSERT_NE(device, nullptr);
   ALCcontext* context = alcCreateContext(device, nullptr);
   ASSERT_NE(context, nullptr);
   EXPECT_TRUE(alcMakeContextCurrent(context));
   EXPECT_EQ(alcGetContextsDevice(context), device);
   ALuint source = 0;
   alGenSources(1, &source);
   EXPECT_TRUE(alIsSource(source));
   alSourcef(source, AL_GAIN, 0.25f);
   ALfloat gain = 0;
   alGetSourcef(source, AL_GAIN, &gain);
   EXPECT_FLOAT_EQ(gain, 0.25f);
   ALuint buffer = 0;
   alGenBuffers(1, &buffer);
   const short samples[64] = {};
   alBufferData(buffer, AL_FORMAT_MONO16, samples, sizeof(samples), 22050);
   ALint frequency = 0;
   alGetBufferi(buffer, AL_FREQUENCY, &frequency);
   EXPECT_EQ(frequency, 22050);
   EXPECT_EQ(alGetError(), AL_NO_ERROR);
   // Even with a live context and source the EAX entry is still the stub and answers 0.
   EXPECT_EQ(EAXSet(nullptr, 0, source, nullptr, 0), 0);
   // Released from the inside out: source before buffer, context made non-current before it is
   // destroyed, and the device last, since closing it is expected to succeed only without contexts
   // or buffers. All of this must precede unbindOpenAL(), after which the calls would reach the
   // stubs.
   alDeleteSources(1, &source);
   alDeleteBuffers(1, &buffer);
   alcMakeContextCurrent(nullptr);
   alcDestroyContext(context);
   EXPECT_TRUE(alcCloseDevice(device));

   unbindOpenAL();
   EXPECT_FALSE(isOpenALBound());
   EXPECT_EQ(plxal_alGetError, stubGetError);
   EXPECT_EQ(plxal_alcOpenDevice, stubOpenDevice);
   EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
}

TEST_F(ALBinding, BindingTwiceReloadsTheLibrary)
{
   ASSERT_TRUE(bindOpenAL());
   const auto first = plxal_alcOpenDevice;
   ASSERT_TRUE(bindOpenAL());
   EXPECT_TRUE(isOpenALBound());
   EXPECT_EQ(plxal_alcOpenDevice, first);
   // A stub would return null here, so opening a device shows that the second binding left working
   // entries.
   ALCdevice* device = alcOpenDevice(nullptr);
   ASSERT_NE(device, nullptr);
   EXPECT_TRUE(alcCloseDevice(device));
}

TEST_F(ALBinding, MissingLibraryOrCallsLeaveEveryStub)
{
   const auto stubEnable = plxal_alEnable;
   const auto stubOpenDevice = plxal_alcOpenDevice;

   testing::internal::CaptureStdout();
   // A library that cannot be opened fails silently; only missing functions are printed.
   EXPECT_FALSE(bindOpenALLibrary("libNoSuchOpenAL.so.1"));
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
   EXPECT_FALSE(isOpenALBound());
   EXPECT_EQ(plxal_alEnable, stubEnable);

   // A library without the OpenAL calls: each is reported, then all is undone.
   testing::internal::CaptureStdout();
   EXPECT_FALSE(bindOpenALLibrary("libz.so.1"));
   const std::string output = testing::internal::GetCapturedStdout();
   // Position 0 means alEnable is the first name reported. The later alcGetError line shows that
   // the search goes on after a miss, so one run lists the gaps.
   EXPECT_EQ(output.find(" Missing OpenAL function 'alEnable'\n"), 0u) << output;
   EXPECT_NE(output.find(" Missing OpenAL function 'alcGetError'\n"), std::string::npos);
   // The extension calls are not reported once the core calls have failed.
   EXPECT_EQ(output.find("Extension function"), std::string::npos);
   EXPECT_FALSE(isOpenALBound());
   EXPECT_EQ(plxal_alEnable, stubEnable);
   EXPECT_EQ(plxal_alcOpenDevice, stubOpenDevice);
   EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
}
