// The keyed curve: its keys, its evaluation, the two base/variation
// evaluators the particles draw their values from, and its stream block.
#include "Z2D/particles/z2dGraphField.h"

#include <cmath>

#include "console/console.h"
#include "math/mRandom.h"
#include "platform/platform.h"

namespace
{
// A version 1 body holds no value scale: readBody() leaves the scale at 1 and goes from the time
// repeat straight to the maximum time.
bool loadVersion1(z2dGraphField* graph, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return graph->readBody(stream, false);
}
bool loadVersion2(z2dGraphField* graph, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return graph->readBody(stream, true);
}
bool saveVersion2(z2dGraphField* graph, Stream& stream, U32, U32) { return graph->writeBody(stream); }
// Version 1 has no writer of its own: saving always writes version 2.
bool saveVersion1(z2dGraphField*, Stream&, U32, U32) { return false; }

z2dStreamHandlerRegistration<z2dGraphField> gGraphVersion1(1, &loadVersion1, &saveVersion1);
z2dStreamHandlerRegistration<z2dGraphField> gGraphVersion2(2, &loadVersion2, &saveVersion2);
} // namespace

// The table is a function-local static, built on the first call, so it does not depend on the
// order in which the program's static objects are constructed.
z2dStreamBlockTable<z2dGraphField>& z2dGraphField::getStreamTable()
{
   static z2dStreamBlockTable<z2dGraphField> table("z2dGraphField", "2DGF", 2,
                                                   {{1, 0, nullptr, nullptr}, {2, 0, nullptr, nullptr}});
   return table;
}

// One key at time 0 makes a new graph usable at once, as a constant 0. The stored repeat of 1
// means a single pass, which getTimeRepeat() reports as 0.
z2dGraphField::z2dGraphField()
    : mValueScale(1.0f), mTimeRepeat(1.0f), mMaxTime(1.0f), mMinValue(0.0f), mMaxValue(1.0f), mDefaultValue(0.0f),
      mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
   mDataKeys.push_back(z2dGraphKey{0.0f, 0.0f});
}

void z2dGraphField::setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue)
{
   // The negated test also catches NaN, which a plain <= 0 would let through.
   if (!(maxTime > 0.0f))
   {
      Con::printWarning("z2dGraphField::setBounds() - Max Time is not valid! (maxTime:%f", double(maxTime));
      maxTime = 1.0f;
   }
   if (maxValue < minValue)
   {
      Con::printWarning("z2dGraphField::setBounds() - Value Range is not normalised! (minValue:%f / maxValue:%f)",
                        double(minValue), double(maxValue));
      const F32 swap = minValue;
      minValue = maxValue;
      maxValue = swap;
   }
   else if (maxValue == minValue)
   {
      Con::printWarning("z2dGraphField::setBounds() - Value Range has no scale! (minValue:%f / maxValue:%f)",
                        double(minValue), double(maxValue));
      maxValue = minValue + 0.001f;
   }
   if (defaultValue < minValue || defaultValue > maxValue)
   {
      Con::printWarning("z2dGraphField::setBounds() - Default Value is out of range! (minValue:%f / maxValue:%f / "
                        "defaultValue:%f)",
                        double(minValue), double(maxValue), double(defaultValue));
      defaultValue = minValue;
   }
   // The members have to be stored before clearDataKeys(), which adds mDefaultValue through
   // addDataKey() and so has its time tested against mMaxTime.
   mMaxTime = maxTime;
   mMinValue = minValue;
   mMaxValue = maxValue;
   mDefaultValue = defaultValue;
   clearDataKeys();
}

// Keeps the keys sorted with no two at the same time, which interpolateKeys() needs for its search
// and its division. With keys at 0, 5 and 10, adding 7 inserts before 10 and returns 2, while
// adding 5 again replaces that value and returns 1. The value is not held to the graph's range
// here.
S32 z2dGraphField::addDataKey(F32 time, F32 value)
{
   if (time > mMaxTime)
   {
      Con::printWarning("z2dGraphField::addDataKey() - Time is out of bounds! (time:%f)", double(time));
      return -1;
   }
   for (U32 i = 0; i < mDataKeys.size(); i++)
   {
      if (mDataKeys[i].time == time)
      {
         mDataKeys[i].value = value;
         return S32(i);
      }
      if (mDataKeys[i].time > time)
      {
         mDataKeys.insert(i, z2dGraphKey{time, value});
         return S32(i);
      }
   }
   mDataKeys.push_back(z2dGraphKey{time, value});
   return S32(mDataKeys.size() - 1);
}

// Later keys move down by one, so an index a caller holds past the removed key no longer names the
// same key.
bool z2dGraphField::removeDataKey(U32 index)
{
   if (index == 0)
   {
      Con::printWarning("removeDataKey() - Cannot remove first Data-Key!");
      return false;
   }
   if (index >= mDataKeys.size())
   {
      Con::printWarning("removeDataKey() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return false;
   }
   mDataKeys.erase(index);
   return true;
}

void z2dGraphField::clearDataKeys()
{
   mDataKeys.clear();
   addDataKey(0.0f, mDefaultValue);
}

F32 z2dGraphField::getDataKeyValue(U32 index) const
{
   if (index >= mDataKeys.size())
   {
      Con::printWarning("getDataKeyValue() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return 0.0f;
   }
   return mDataKeys[index].value;
}

F32 z2dGraphField::getDataKeyTime(U32 index) const
{
   if (index >= mDataKeys.size())
   {
      Con::printWarning("getDataKeyTime() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return 0.0f;
   }
   return mDataKeys[index].time;
}

// Changes the value in place. A key's time has no such setter, since changing it could break the
// sort order.
bool z2dGraphField::setDataKeyValue(U32 index, F32 value)
{
   if (index >= mDataKeys.size())
   {
      Con::printWarning("setDataKeyValue() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return false;
   }
   mDataKeys[index].value = value;
   return true;
}

// Finds the first key at or after the mapped time and blends it with the one before. Keys (0, 0)
// and (10, 5) at time 4 give p = 0.4 and 0.6 * 0 + 0.4 * 5 = 2, times the value scale.
// interpolateTwoKeys() has to give the same results, so a change here belongs there too.
F32 z2dGraphField::interpolateKeys(F32 time) const
{
   const U32 count = mDataKeys.size();
   if (count == 0)
      return 0.0f;
   if (std::fabs(time) < TimeEpsilon || count < 2)
      return mDataKeys[0].value * mValueScale;

   // With a maximum time of 10 and a stored repeat of 2, time 7 becomes 14 and wraps at 10.0001 to
   // 3.9999. The small extra in the wrap keeps time 10 of an unrepeated graph at 10 instead of
   // sending it back to 0.
   const F32 t = keyTime(time);

   // Past this test the last key lies beyond t, so the search below ends inside the list without a
   // bounds check.
   if (!(mDataKeys[count - 1].time > t))
      return mDataKeys[count - 1].value * mValueScale;

   U32 i = 0;
   while (mDataKeys[i].time < t)
      i++;
   const z2dGraphKey& key = mDataKeys[i];
   // When i is 0 there is no previous key to blend with.
   if (std::fabs(key.time - t) < TimeEpsilon || i == 0)
      return key.value * mValueScale;
   const z2dGraphKey& previous = mDataKeys[i - 1];
   const F32 p = (t - previous.time) / (key.time - previous.time);
   return ((1.0f - p) * previous.value + p * key.value) * mValueScale;
}

// Stored plus 1, so that 0 means a single pass: setTimeRepeat(2) stores 3 and the curve runs three
// times within 0..maxTime.
bool z2dGraphField::setTimeRepeat(F32 repeat)
{
   if (repeat < 0.0f)
   {
      Con::printWarning("z2dGraphField::setTimeRepeat() - Invalid Time Repeat! (%f)", double(repeat));
      return false;
   }
   mTimeRepeat = repeat + 1.0f;
   return true;
}

bool z2dGraphField::setValueScale(F32 scale)
{
   if (scale < 0.0f)
   {
      Con::printWarning("z2dGraphField::setValueScale() - Invalid Value Scale! (%f)", double(scale));
      return false;
   }
   mValueScale = scale;
   return true;
}

// The range has to be copied before the keys, because addDataKey() refuses times past the target's
// own mMaxTime.
void z2dGraphField::copyTo(z2dGraphField& target) const
{
   target.mTimeRepeat = mTimeRepeat;
   target.mValueScale = mValueScale;
   target.mMaxTime = mMaxTime;
   target.mMinValue = mMinValue;
   target.mMaxValue = mMaxValue;
   target.mDefaultValue = mDefaultValue;
   for (U32 i = 0; i < mDataKeys.size(); i++)
      target.addDataKey(mDataKeys[i].time, mDataKeys[i].value);
}

namespace
{
// fmod keeps the sign of the value: with a modulus of 360, 400 gives 40 and -30 stays -30. A
// modulus of 0 gives NaN, so a caller that sets wrap has to pass a real one.
F32 finish(const z2dGraphField& base, F32 value, bool wrap, F32 modulus)
{
   return wrap ? std::fmod(value, modulus) : base.clampValue(value);
}
} // namespace

// With base 10 and variation 4, half is 2 and the value falls in 8..12 before wrapping or
// clamping.
F32 z2dGraphField::calcBaseVariation(const z2dGraphField& base, const z2dGraphField& variation, F32 time, bool wrap,
                                     F32 modulus)
{
   const F32 half = variation.getGraphValue(time) * 0.5f;
   const F32 value = base.getGraphValue(time) + gSceneRandom.randF(-half, half);
   return finish(base, value, wrap, modulus);
}

// The scale multiplies the random part as well: base 10, variation 4 and scale 2 give 16..24. The
// clamp still uses the base graph's range, not a scaled one.
F32 z2dGraphField::calcBaseVariationScaled(const z2dGraphField& base, const z2dGraphField& variation,
                                           const z2dGraphField& scale, F32 time, bool wrap, F32 modulus)
{
   const F32 half = variation.getGraphValue(time) * 0.5f;
   const F32 value = scale.getGraphValue(time) * (base.getGraphValue(time) + gSceneRandom.randF(-half, half));
   return finish(base, value, wrap, modulus);
}

//------------------------------------------------------------------------------
// Stream block

bool z2dGraphField::saveStream(Stream& stream, U32 writeKey)
{
   // A graph already written under this key is not written again, and that counts as success.
   if (writeKey == mLastSerialiseKey)
      return true;
   mLastSerialiseKey = writeKey;
   return getStreamTable().saveBlock(this, stream, writeKey, 0);
}

bool z2dGraphField::loadStream(Stream& stream)
{
   return getStreamTable().loadBlock(this, stream, nullptr, nullptr, false);
}

// The fields carry no names, so their order has to match readBody(). mTimeRepeat is written in its
// stored, plus 1 form.
bool z2dGraphField::writeBody(Stream& stream)
{
   bool ok = stream.write(mTimeRepeat) && stream.write(mValueScale) && stream.write(mMaxTime) &&
             stream.write(mMinValue) && stream.write(mMaxValue) && stream.write(mDefaultValue) &&
             stream.write(U32(mDataKeys.size()));
   for (U32 i = 0; ok && i < mDataKeys.size(); i++)
      ok = stream.write(mDataKeys[i].time) && stream.write(mDataKeys[i].value);
   return ok;
}

bool z2dGraphField::readBody(Stream& stream, bool hasValueScale)
{
   F32 repeat = 1.0f, scale = 1.0f, maxTime = 1.0f, minValue = 0.0f, maxValue = 1.0f, defaultValue = 0.0f;
   U32 count = 0;
   if (!stream.read(&repeat) || (hasValueScale && !stream.read(&scale)) || !stream.read(&maxTime) ||
       !stream.read(&minValue) || !stream.read(&maxValue) || !stream.read(&defaultValue))
      return false;
   // Has to come before the keys are read, since it resets the list and sets the time limit they
   // are tested against. A stored key at time 0 replaces the default key it leaves. The repeat is
   // then assigned directly, because setTimeRepeat() would add 1 again.
   setBounds(maxTime, minValue, maxValue, defaultValue);
   mTimeRepeat = repeat;
   mValueScale = scale;
   if (!stream.read(&count))
      return false;
   // Keys are read one by one, so a count larger than the stream ends at the
   // first short read instead of reserving memory for it.
   for (U32 i = 0; i < count; i++)
   {
      F32 time = 0.0f, value = 0.0f;
      if (!stream.read(&time) || !stream.read(&value))
         return false;
      // The result is not checked: a key past the maximum time is dropped with a warning and
      // loading goes on.
      addDataKey(time, value);
   }
   return true;
}

//------------------------------------------------------------------------------
// Graph lists

namespace Z2DGraphList
{
z2dGraphField* find(const Vector<z2dGraphEntry>& list, const char* name)
{
   if (!name)
      return nullptr;
   for (U32 i = 0; i < list.size(); i++)
      if (platformStricmp(list[i].name, name) == 0)
         return list[i].graph;
   return nullptr;
}

z2dGraphField* select(const Vector<z2dGraphEntry>& list, const char* name, const char* className,
                      StringTableEntry& selectedName)
{
   z2dGraphField* graph = find(list, name);
   if (!graph)
      Con::printWarning("%s::selectGraph() - Invalid Graph Selected! (%s)", className, name ? name : "");
   selectedName = StringTable_insert(graph ? name : "");
   return graph;
}

bool save(Stream& stream, const Vector<z2dGraphEntry>& list, U32 writeKey)
{
   if (!stream.write(U32(list.size())))
      return false;
   for (U32 i = 0; i < list.size(); i++)
   {
      stream.writeString(list[i].name);
      if (stream.getStatus() != Stream::StreamOk || !list[i].graph->saveStream(stream, writeKey))
         return false;
   }
   return true;
}

// Matching by name lets the stored order differ from the list's, and a graph the stream does not
// name keeps its values. After a failure the graphs already read keep what they loaded.
bool load(Stream& stream, const Vector<z2dGraphEntry>& list, const char* className)
{
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   for (U32 i = 0; i < count; i++)
   {
      char name[256];
      stream.readString(name);
      if (stream.getStatus() != Stream::StreamOk)
         return false;
      z2dGraphField* graph = find(list, name);
      if (!graph)
      {
         Con::printWarning("%s::loadStream() - Unknown Graph '%s'!", className, name);
         return false;
      }
      if (!graph->loadStream(stream))
         return false;
   }
   return true;
}
} // namespace Z2DGraphList
