#pragma once
// A keyed curve over 0..maxTime: the time-varying properties of particle
// effects and emitters are all such graphs. Straight-line interpolation
// between sorted keys, an optional time repeat, a value scale, and its own
// "2DGF" stream block written inside the effect and emitter blocks.
#include <cmath>

#include "Z2D/base/z2dStream.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/types.h"

struct z2dGraphKey
{
   F32 time;
   F32 value;
};
static_assert(sizeof(z2dGraphKey) == 8, "a graph key is two floats");

class z2dGraphField
{
 public:
   /// Times closer than this are the same time.
   static constexpr F32 TimeEpsilon = 0.0001f;

   z2dGraphField();
   virtual ~z2dGraphField() = default;

   /// Copies range, repeat and scale, then adds every key to the target
   /// (the target's own keys stay unless a key lands on their time).
   virtual void copyTo(z2dGraphField& target) const;
   virtual bool loadStream(Stream& stream);
   virtual bool saveStream(Stream& stream, U32 writeKey);

   /// Corrects bad bounds with a warning, stores them and resets the keys.
   void setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue);
   /// Index of the inserted or replaced key; -1 for a time past maxTime.
   S32 addDataKey(F32 time, F32 value);
   bool removeDataKey(U32 index);
   void clearDataKeys();
   F32 getDataKeyValue(U32 index) const;
   F32 getDataKeyTime(U32 index) const;
   bool setDataKeyValue(U32 index, F32 value);
   U32 getDataKeyCount() const { return mDataKeys.size(); }
   const z2dGraphKey& getDataKey(U32 index) const { return mDataKeys[index]; }
   /// Particles read graphs many times a frame, so the usual graphs of one
   /// or two keys are answered here, with the same arithmetic as any count.
   F32 getGraphValue(F32 time) const
   {
      const U32 count = mDataKeys.size();
      if (count == 1)
         return mDataKeys[0].value * mValueScale;
      return count == 2 ? interpolateTwoKeys(time) : interpolateKeys(time);
   }
   /// True when the graph has one value at every time.
   bool isConstant() const { return mDataKeys.size() < 2; }
   bool setTimeRepeat(F32 repeat);
   F32 getTimeRepeat() const { return mTimeRepeat - 1.0f; }
   bool setValueScale(F32 scale);
   F32 getValueScale() const { return mValueScale; }
   F32 getMaxTime() const { return mMaxTime; }
   F32 getMinValue() const { return mMinValue; }
   F32 getMaxValue() const { return mMaxValue; }
   F32 getDefaultValue() const { return mDefaultValue; }
   /// The value within the graph's range.
   F32 clampValue(F32 value) const { return value < mMinValue ? mMinValue : (value > mMaxValue ? mMaxValue : value); }

   /// base(t) + random(-var(t)/2, var(t)/2), wrapped by the modulus or
   /// clamped to the base graph's range.
   static F32 calcBaseVariation(const z2dGraphField& base, const z2dGraphField& variation, F32 time, bool wrap = false,
                                F32 modulus = 0.0f);
   /// The same with the sum scaled by scale(t) before wrapping or clamping.
   static F32 calcBaseVariationScaled(const z2dGraphField& base, const z2dGraphField& variation,
                                      const z2dGraphField& scale, F32 time, bool wrap = false, F32 modulus = 0.0f);

   static z2dStreamBlockTable<z2dGraphField>& getStreamTable();

   // Stream bodies (z2dGraphField.cpp).
   bool readBody(Stream& stream, bool hasValueScale);
   bool writeBody(Stream& stream);

 private:
   /// The value at `time` of any number of keys.
   F32 interpolateKeys(F32 time) const;
   /// The time on the key axis: clamped, repeated and wrapped. fmod is exact,
   /// so a time already inside the wrap is left as it is without the call.
   F32 keyTime(F32 time) const
   {
      F32 t = time < 0.0f ? 0.0f : (time > mMaxTime ? mMaxTime : time);
      t *= mTimeRepeat;
      const F32 wrap = mMaxTime + TimeEpsilon;
      return t >= 0.0f && t < wrap ? t : std::fmod(t, wrap);
   }
   F32 interpolateTwoKeys(F32 time) const
   {
      const z2dGraphKey& first = mDataKeys[0];
      const z2dGraphKey& last = mDataKeys[1];
      if (std::fabs(time) < TimeEpsilon)
         return first.value * mValueScale;
      const F32 t = keyTime(time);
      if (!(last.time > t))
         return last.value * mValueScale;
      if (!(first.time < t) || std::fabs(last.time - t) < TimeEpsilon)
         return (first.time < t ? last.value : first.value) * mValueScale;
      const F32 p = (t - first.time) / (last.time - first.time);
      return ((1.0f - p) * first.value + p * last.value) * mValueScale;
   }
   Vector<z2dGraphKey> mDataKeys;
   F32 mValueScale;
   /// The time repeat plus 1.
   F32 mTimeRepeat;
   F32 mMaxTime;
   F32 mMinValue;
   F32 mMaxValue;
   F32 mDefaultValue;
   U32 mLastSerialiseKey;
};

/// One named graph of an effect's or emitter's graph list.
struct z2dGraphEntry
{
   StringTableEntry name;
   z2dGraphField* graph;
};

/// The graph list lookups the effect and the emitter share.
namespace Z2DGraphList
{
/// The graph of that name, ignoring case; null when none has it.
z2dGraphField* find(const Vector<z2dGraphEntry>& list, const char* name);
/// The graph of that name, with its name interned; null, an empty name and
/// the "Invalid Graph Selected!" warning of the class when none has it.
z2dGraphField* select(const Vector<z2dGraphEntry>& list, const char* name, const char* className,
                      StringTableEntry& selectedName);
/// Each graph's name and block, in list order.
bool save(Stream& stream, const Vector<z2dGraphEntry>& list, U32 writeKey);
/// Stored graphs by name: a name no graph has, or a damaged block, fails.
bool load(Stream& stream, const Vector<z2dGraphEntry>& list, const char* className);
} // namespace Z2DGraphList
