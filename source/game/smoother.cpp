/*
 * Eases a list of floats by turning clock time into a progress, the progress into a curve factor,
 * and the factor into values between the start and end lists. init stores the lists and leaves the
 * run marked as finished; start sets the start time and opens it. No timer runs here: the clock is
 * compared when progress is asked for, and a run that does not loop is marked as ended by such a
 * request. pause freezes the progress, and a plain start afterwards resumes the run instead of
 * beginning a new one.
 */
#include "game/smoother.h"

#include <cmath>
#include <string>

#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/iTickable.h"
#include "math/mMathFn.h"
#include "platform/platform.h"

IMPLEMENT_CONOBJECT(Smoother);

namespace
{
// Indexed by the Mode value, so the order must match the enum.
const char* const ModeNames[Smoother::ModeCount] = {"SMOOTH",   "SINC",         "LONGSINC", "INV_LONGSINC",
                                                    "SOFTSINC", "INV_SOFTSINC", "LIN",      "DOWNSINC"};

std::vector<F32> readValues(const char* text)
{
   std::vector<F32> values;
   const std::string copy = text ? text : "";
   const U32 count = stringWordCount(copy.c_str());
   for (U32 i = 0; i < count; i++)
      values.push_back(platformAtof(stringWordAt(copy.c_str(), S32(i))));
   return values;
}
} // namespace

Smoother::Smoother()
    : mStartTime(-1.0f), mPauseTime(0.0f), mMode(SMOOTH), mDuration(0.0f), mUseFrameClock(false), mLoop(false),
      mPlainRepeat(false), mReverse(false), mFinished(1), mPaused(false), mEaseFactor(1.0f), mMaximumReached(false),
      mTargetReached(false), mPausedProgress(0.0f), mSincPeriods(2), mSincExponent(1.0f), mSincAmplitude(1.0f),
      mSincSplit(0.0f), mLastElapsed(0.0f), mElapsedDelta(0.0f), mElapsedDeltaInverse(0.0f)
{
}

bool Smoother::onAdd() { return Parent::onAdd(); }

S32 Smoother::getModeFromString(const char* name)
{
   for (S32 i = 0; i < ModeCount; i++)
      if (name && !platformStricmp(name, ModeNames[i]))
         return i;
   Con::printWarning("Smoother::getModeFromString: unknown mode, returning SMOOTH");
   return SMOOTH;
}

// Start time and pause time are both taken from this clock and are meaningful only against the
// same one.
F32 Smoother::now() const { return mUseFrameClock ? ITickable::getLastFrameTime() : ITickable::getLastTickTime(); }

void Smoother::init(F32 duration, const std::vector<F32>& startValues, const std::vector<F32>& endValues, S32 mode,
                    bool useFrameClock, bool loop, bool plainRepeat)
{
   // The given lists are kept beside the working ones so that start can swap direction from the
   // originals each time. The current values begin as zeros, not as the start values, until
   // something computes them.
   mStartValues = mGivenStartValues = startValues;
   mEndValues = mGivenEndValues = endValues;
   mDuration = duration;
   mMode = mode;
   mUseFrameClock = useFrameClock;
   mLoop = loop;
   mPlainRepeat = plainRepeat;
   mCurrentValues.assign(startValues.size(), 0.0f);
   mPauseTime = 0.0f;
   mReverse = false;
   mFinished = 1;
   mEaseFactor = 1.0f;
   mPaused = false;
}

void Smoother::start(bool reverse, F32 offset, bool force)
{
   // Resuming ignores reverse and offset and moves the start time by the length of the pause.
   // Started at 10, paused at 12 and resumed at 15, the run gets start time 13, so 2 seconds have
   // still elapsed.
   if (mPaused && !force)
   {
      mStartTime += now() - mPauseTime;
      mPaused = false;
      mPauseTime = 0.0f;
      return;
   }
   // An offset of 0.25 with a duration of 4 puts the start one second into the past, so progress
   // begins at 0.25. A negative offset gives progress below 0 at first.
   mStartTime = now() - mDuration * offset;
   mStarted = true;
   mStartValues = reverse ? mGivenEndValues : mGivenStartValues;
   mEndValues = reverse ? mGivenStartValues : mGivenEndValues;
   mFinished = 0;
   mReverse = reverse;
   mMaximumReached = false;
   mTargetReached = false;
   // The elapsed-time bookkeeping belongs to the run.
   mLastElapsed = 0.0f;
   if (!force)
   {
      mPaused = false;
      mPauseTime = 0.0f;
   }
}

void Smoother::finishRun()
{
   if (mStartValues.empty())
      return;
   // The direction is found by comparing lists: a reversed run from 0 to 1 works with 1 as its
   // start and gives -1. When start and end lists are equal, a reversed run also gives 1.
   mFinished = mStartValues == mGivenStartValues ? 1 : -1;
}

// Not a plain getter: it updates the elapsed-time fields, sets the direction of a looping run and
// can mark the run as finished.
F32 Smoother::getProgress()
{
   if (mPaused)
      return mPausedProgress;
   if (!mStarted)
      return 0.0f;
   const F32 elapsed = now() - mStartTime;
   mElapsedDelta = elapsed - mLastElapsed;
   mElapsedDeltaInverse = mElapsedDelta != 0.0f ? 1.0f / mElapsedDelta : 0.0f;
   mLastElapsed = elapsed;
   // A duration of zero skips the division and ends the run at once, even a looping one.
   if (mDuration != 0.0f)
   {
      const F32 t = elapsed / mDuration;
      if (mLoop)
      {
         const F32 whole = std::floor(t);
         const F32 frac = t - whole;
         mReverse = false;
         if (mPlainRepeat)
            return frac;
         // Without plainRepeat every odd round runs backwards: t = 2.25 gives 0.25 forwards, t =
         // 3.25 gives 0.75 in reverse.
         if (std::fmod(std::fabs(whole), 2.0f) == 1.0f)
         {
            mReverse = true;
            return 1.0f - frac;
         }
         return frac;
      }
      if (t < 1.0f)
         return t;
   }
   finishRun();
   return 1.0f;
}

F32 Smoother::getTimeLeft() { return (1.0f - getProgress()) * mDuration; }

// sin(a) / a falls from 1 at zero to 0 at pi and is lowest a little before 1.5 pi. In 1 - sinc
// these are the first arrival at the target and the peak of the overshoot, which the two flags
// record. At zero the limit value 1 replaces the division.
F32 Smoother::sinc(F32 a)
{
   if (a > 1.5f * M_PI_F)
      mMaximumReached = true;
   else if (a > M_PI_F)
      mTargetReached = true;
   return a == 0.0f ? 1.0f : F32(std::sin(a) / a);
}

// Up to the split the factor rises from 0 to 1, then it swings about 1 with shrinking swings. With
// 2 periods, split 1/3, amplitude 1 and exponent 1, x = 1/6 gives about 0.36, and x = 0.5 gives a
// = 1.5 pi and about 1.21. At x = 1 the angle is a whole multiple of pi, so the factor ends at 1.
F32 Smoother::spring(F32 x)
{
   const F32 d = mSincSplit;
   if (x < d)
      return 1.0f - sinc(M_PI_F * x / d);
   const F32 a = (x - d) * F32(mSincPeriods) * M_PI_F / (1.0f - d) + M_PI_F;
   if (a > 1.5f * M_PI_F)
      mMaximumReached = true;
   else if (a > M_PI_F)
      mTargetReached = true;
   if (a == 0.0f)
      return 1.0f - mSincAmplitude;
   // The power is taken of the absolute value, because a fractional exponent of a negative number
   // is not a number; the sign is put back separately.
   const F32 sign = a < 0.0f ? -1.0f : 1.0f;
   return 1.0f - mSincAmplitude * sign * F32(std::sin(a)) / F32(std::pow(std::fabs(a), mSincExponent));
}

F32 Smoother::curve(F32 x)
{
   switch (mMode)
   {
   case SMOOTH:
      // The rising half of a sine, moved into 0 to 1: with an ease factor of 1, x = 0.25 gives
      // about 0.15 and x = 0.5 gives 0.5.
      return (F32(std::sin(M_PI_F * x * mEaseFactor - M_PI_F / 2.0f)) + 1.0f) / (2.0f * mEaseFactor);
   case SINC:
   case SOFTSINC:
      return spring(x);
   case LONGSINC:
      // The target is first met at x = 0.1; the rest of the run swings about it.
      return 1.0f - sinc(10.0f * M_PI_F * x);
   case INV_LONGSINC:
      return sinc(10.0f * M_PI_F * x);
   case INV_SOFTSINC:
      if (x == 0.0f)
         return 0.0f;
      if (x < 2.0f / 3.0f)
         return 1.0f - sinc(1.5f * M_PI_F * x);
      mTargetReached = true;
      // Both parts equal 1 at two thirds, so there is no jump. The swing after that is cut to a
      // fifth: x = 0.75 gives about 1.04.
      return 1.0f - sinc(M_PI_F + 6.0f * M_PI_F * (x - 2.0f / 3.0f)) / 5.0f;
   case LIN:
      return x;
   case DOWNSINC:
      // The angle runs from -pi to 0, so the factor climbs from 0 to 1 without overshoot and
      // raises neither flag.
      return sinc(M_PI_F * (x - 1.0f));
   default:
      return x;
   }
}

void Smoother::computeValues(F32 progress)
{
   // The factor may pass 1 on the spring curves: from 10 to 20, a factor of 1.2 gives 22.
   const F32 f = curve(progress);
   mCurrentValues.resize(mStartValues.size());
   // Never past either list, whatever sizes init was given.
   for (U32 i = 0; i < mCurrentValues.size() && i < mEndValues.size(); i++)
      mCurrentValues[i] = mStartValues[i] + f * (mEndValues[i] - mStartValues[i]);
}

void Smoother::updateValues(bool inverse)
{
   if (mPaused || mFinished != 0)
      return;
   // The finished test comes before this call, so the request that ends the run still computes the
   // values at progress 1. Later calls leave them alone.
   const F32 progress = getProgress();
   computeValues(inverse ? 1.0f - progress : progress);
}

void Smoother::pause()
{
   // Must come before mPaused is set, since getProgress then answers with the frozen progress.
   const F32 progress = getProgress();
   computeValues(progress);
   mPausedProgress = progress;
   mPauseTime = now();
   mPaused = true;
}

void Smoother::reverseSmoothing()
{
   mReverse = !mReverse;
   const F32 progress = getProgress();
   // The mirrored offset keeps the place: a linear run from 0 to 10 at 0.3 stands at 3, and the
   // swapped run from 10 to 0 at 0.7 does too.
   start(mReverse, 1.0f - progress, true);
}

// The current values stay where they are; they are not moved to the end values.
void Smoother::finish() { finishRun(); }

void Smoother::setSincParams(S32 periods, F32 exponent, F32 amplitude, F32 split)
{
   mSincPeriods = periods;
   mSincExponent = exponent;
   mSincAmplitude = amplitude;
   // The default split makes rise and swing equally fast: with 2 periods it is 1/3, so the angle
   // covers pi in the first third and 2 pi in the other two.
   mSincSplit = split != 0.0f ? split : 1.0f / F32(periods + 1);
}

const char* Smoother::valuesText() const
{
   std::string text;
   for (U32 i = 0; i < mCurrentValues.size(); i++)
   {
      char number[64];
      platformSprintf(number, sizeof(number), "%f", double(mCurrentValues[i]));
      if (i)
         text += ' ';
      text += number;
   }
   // Sized to the text: large values print long.
   return Con::copyToReturnBuffer(text.c_str());
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(Smoother, init, void, 2, 9,
              "(duration, startValues, endValues, mode, useFrameClock, loop, plainRepeat) Sets up a run.")
{
   const F32 duration = argc > 2 ? platformAtof(argv[2]) : 0.0f;
   std::vector<F32> start;
   std::vector<F32> end;
   U32 dimension = 1;
   if (argc >= 4)
   {
      start = readValues(argv[3]);
      dimension = U32(start.size());
   }
   if (argc >= 5)
   {
      end = readValues(argv[4]);
      // Returning here leaves the object's earlier setup untouched.
      if (end.size() != dimension)
      {
         Con::printWarning("Smoother::init: endvalue has other dimension (%i) as startValue (%i)!", S32(end.size()),
                           S32(dimension));
         return;
      }
   }
   else if (!start.empty())
   {
      // Start values without end values would leave nothing to ease towards.
      Con::printWarning("Smoother::init: endvalue has other dimension (0) as startValue (%i)!", S32(dimension));
      return;
   }
   // Reached with no lists given as well as with two empty ones.
   if (start.empty() && end.empty())
   {
      Con::printWarning("Smoother::init: no start and end values specified! -> took 0.0, 0.0 check this!");
      start.assign(1, 0.0f);
      end.assign(1, 0.0f);
   }
   const S32 mode = argc > 5 ? Smoother::getModeFromString(argv[5]) : Smoother::SMOOTH;
   object->init(duration, start, end, mode, argc > 6 && platformAtob(argv[6]), argc > 7 && platformAtob(argv[7]),
                argc > 8 && platformAtob(argv[8]));
}

ConsoleMethod(Smoother, start, void, 2, 5, "([reverse, offset, force]) Starts or resumes the run.")
{
   object->start(argc > 2 && platformAtob(argv[2]), argc > 3 ? platformAtof(argv[3]) : 0.0f,
                 argc > 4 && platformAtob(argv[4]));
}

ConsoleMethod(Smoother, pause, void, 2, 2, "() Freezes the run.") { object->pause(); }

ConsoleMethod(Smoother, reverseSmoothing, void, 2, 2, "() Turns the run around where it is.")
{
   object->reverseSmoothing();
}

ConsoleMethod(Smoother, setIsFinished, void, 2, 2, "() Ends the run now.") { object->finish(); }

ConsoleMethod(Smoother, setSincParams, void, 5, 6, "(periods, exponent, amplitude[, split]) The spring's shape.")
{
   object->setSincParams(platformAtoi(argv[2]), platformAtof(argv[3]), platformAtof(argv[4]),
                         argc > 5 ? platformAtof(argv[5]) : 0.0f);
}

ConsoleMethod(Smoother, smoothValue, const char*, 3, 3, "(progress) The values at a progress.")
{
   object->computeValues(platformAtof(argv[2]));
   return object->valuesText();
}

ConsoleMethod(Smoother, getValue, const char*, 2, 3, "([inverse]) The current values.")
{
   // Reading the values also advances them, and may end the run. A paused or finished run answers
   // with the values it last had.
   object->updateValues(argc > 2 && platformAtob(argv[2]));
   return object->valuesText();
}

ConsoleMethod(Smoother, getProgressPercentage, F32, 2, 2, "() The progress, 0 to 1.") { return object->getProgress(); }

ConsoleMethod(Smoother, getTimeLeft, F32, 2, 2, "() Seconds left of the run.") { return object->getTimeLeft(); }

ConsoleMethod(Smoother, getIsReverse, bool, 2, 2, "()") { return object->isReverse(); }

ConsoleMethod(Smoother, getMaximumReached, bool, 2, 2, "()") { return object->getMaximumReached(); }

ConsoleMethod(Smoother, getTargetReached, bool, 2, 2, "()") { return object->getTargetReached(); }

ConsoleMethod(Smoother, getIsInitialized, bool, 2, 2, "() Started at least once.") { return object->isInitialized(); }

ConsoleMethod(Smoother, getIsFinished, S32, 2, 2, "() 0 running, 1 ended, -1 ended reversed.")
{
   return object->getFinished();
}
