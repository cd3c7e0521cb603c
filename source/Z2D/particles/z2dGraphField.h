#pragma once
// A keyed curve over 0..maxTime: the time-varying properties of particle
// effects and emitters are all such graphs. Straight-line interpolation
// between sorted keys, an optional time repeat, a value scale, and its own
// "2DGF" stream block written inside the effect and emitter blocks.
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
   /// A graph of one key is that key's value at every time; particles read
   /// such graphs many times a frame, so that case is answered here.
   F32 getGraphValue(F32 time) const
   {
      return mDataKeys.size() == 1 ? mDataKeys[0].value * mValueScale : interpolateKeys(time);
   }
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
