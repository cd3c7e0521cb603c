#pragma once
// An eased value: a few floats moving from start values to end values over a
// duration along one of eight curves. Driven by the game clock: the caller
// starts it and reads its progress or values whenever it likes.
#include <vector>

#include "sim/scriptObject.h"

class Smoother : public ScriptObject
{
 public:
   typedef ScriptObject Parent;

   enum Mode
   {
      SMOOTH = 0,
      SINC = 1,
      LONGSINC = 2,
      INV_LONGSINC = 3,
      SOFTSINC = 4,
      INV_SOFTSINC = 5,
      LIN = 6,
      DOWNSINC = 7,
      ModeCount
   };

   Smoother();
   bool onAdd() override;

   /// The mode of a name (any case); SMOOTH with a warning when unknown.
   static S32 getModeFromString(const char* name);

   void init(F32 duration, const std::vector<F32>& startValues, const std::vector<F32>& endValues, S32 mode,
             bool useFrameClock, bool loop, bool plainRepeat);
   void start(bool reverse = false, F32 offset = 0.0f, bool force = false);
   void pause();
   void reverseSmoothing();
   /// Ends the run now.
   void finish();
   void setSincParams(S32 periods, F32 exponent, F32 amplitude, F32 split);

   /// Progress 0..1 of the current run (finishing it when it has ended).
   F32 getProgress();
   F32 getTimeLeft();
   /// The values at a progress, into the current values.
   void computeValues(F32 progress);
   /// Unless paused or finished, the values at the current progress (or its inverse).
   void updateValues(bool inverse = false);
   /// The curve of the mode at a progress.
   F32 curve(F32 x);

   const std::vector<F32>& getValues() const { return mCurrentValues; }
   F32 getValue(U32 index = 0) const { return index < mCurrentValues.size() ? mCurrentValues[index] : 0.0f; }
   S32 getFinished() const { return mFinished; }
   bool isFinished() const { return mFinished != 0; }
   bool isPaused() const { return mPaused; }
   bool isReverse() const { return mReverse; }
   bool getMaximumReached() const { return mMaximumReached; }
   bool getTargetReached() const { return mFinished != 0 || mTargetReached; }
   bool isInitialized() const { return mStarted; }
   F32 getDuration() const { return mDuration; }
   S32 getMode() const { return mMode; }

   /// The current values as text: "%f" each, space separated.
   const char* valuesText() const;

   DECLARE_CONOBJECT(Smoother);

 private:
   F32 now() const;
   F32 sinc(F32 a);
   F32 spring(F32 x);
   void finishRun();

   std::vector<F32> mStartValues;
   std::vector<F32> mEndValues;
   std::vector<F32> mGivenStartValues;
   std::vector<F32> mGivenEndValues;
   std::vector<F32> mCurrentValues;
   F32 mStartTime;
   /// Kept apart from the start time: a run begun part-way may start at any clock value.
   bool mStarted = false;
   F32 mPauseTime;
   S32 mMode;
   F32 mDuration;
   bool mUseFrameClock;
   bool mLoop;
   bool mPlainRepeat;
   bool mReverse;
   S32 mFinished;
   bool mPaused;
   F32 mEaseFactor;
   bool mMaximumReached;
   bool mTargetReached;
   F32 mPausedProgress;
   S32 mSincPeriods;
   F32 mSincExponent;
   F32 mSincAmplitude;
   F32 mSincSplit;
   F32 mLastElapsed;
   F32 mElapsedDelta;
   F32 mElapsedDeltaInverse;
};
