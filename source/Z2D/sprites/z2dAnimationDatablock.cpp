// The animation datablock and the animation controller, with the
// controller's stream block.
#include "Z2D/sprites/z2dAnimationDatablock.h"

#include <cmath>

#include "Z2D/base/z2dConventions.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "math/mRandom.h"
#include "sim/simBase.h"

// Turns a datablock's text list of frame numbers into a checked list, and plays such lists through
// a controller. In the controller time is the master value: updateAnimation wraps it, divides it
// by the frame time to get a list position, and looks up the image-map frame, texture and
// coordinates there. Starting an animation and jumping to a frame both set the time and then call
// updateAnimation with zero elapsed. The stream block holds names and flags but no time, so
// loading starts the animation afresh.
IMPLEMENT_CO_DATABLOCK_V1(z2dAnimationDatablock);

// The time covers one pass of the whole frame list, not one frame; by default a pass takes one
// second and repeats.
z2dAnimationDatablock::z2dAnimationDatablock()
    : mImageMapName(StringTable_insert("")), mAnimationFrames(StringTable_insert("")), mAnimationTime(1.0f),
      mAnimationCycle(true), mRandomStart(false), mStartFrame(0), mFrameTime(0.0f)
{
}

void z2dAnimationDatablock::declareFields()
{
   Parent::declareFields();
   // The map is given by name and looked up in onAdd, so changing the name later does not by
   // itself change the map in use.
   addField("imageMap", TypeString, Offset(mImageMapName, z2dAnimationDatablock));
   addField("animationFrames", TypeString, Offset(mAnimationFrames, z2dAnimationDatablock));
   addField("animationTime", TypeF32, Offset(mAnimationTime, z2dAnimationDatablock));
   addField("animationCycle", TypeBool, Offset(mAnimationCycle, z2dAnimationDatablock));
   addField("randomStart", TypeBool, Offset(mRandomStart, z2dAnimationDatablock));
   addField("startFrame", TypeS32, Offset(mStartFrame, z2dAnimationDatablock));
}

// Numbers the map does not have are dropped, and the remaining frames share the full time. With a
// map of 4 frames, "0 2 7 3" and a time of 1.5, the list becomes 0, 2, 3 at 0.5 seconds each. With
// no numbers given, the map's frames are used in order.
void z2dAnimationDatablock::calculateAnimation()
{
   mValidFrames.clear();
   z2dImageMapDatablock* map = mImageMap;
   if (!map)
      return;
   const U32 count = map->getFrameCount();
   const U32 words = mAnimationFrames ? stringWordCount(mAnimationFrames) : 0;
   if (words)
   {
      for (U32 i = 0; i < words; i++)
      {
         // The unsigned cast lets one comparison refuse negative numbers as well as those past the
         // end; the message casts back, so -1 is printed as -1.
         const U32 frame = U32(platformAtoi(stringWordAt(mAnimationFrames, S32(i))));
         if (frame < count)
            mValidFrames.push_back(frame);
         else
            Con::printMessage(
                "z2dAnimationDatablock::calculateAnimation() - Skipping invalid frame #%d for animation (%s) "
                "using imageMap (%s) which only has frame(s) #0 to #%d!",
                S32(frame), getName() ? getName() : "", map->getName() ? map->getName() : "", S32(count) - 1);
      }
      if (mValidFrames.empty())
      {
         Con::printWarning("z2dAnimationController::calculateAnimation() - Invalid z2dAnimationDatablock datablock "
                           "(%s) - Animation has no valid frames!",
                           getName() ? getName() : "");
         return;
      }
   }
   else
      for (U32 i = 0; i < count; i++)
         mValidFrames.push_back(i);
   // The list can be empty here only when no frames were named and the map itself has none; that
   // case ends without a warning.
   if (mValidFrames.empty())
      return;
   mValid = true;
   mFrameTime = mAnimationTime / F32(mValidFrames.size());
}

bool z2dAnimationDatablock::onAdd()
{
   mValid = false;
   mImageMap = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject(mImageMapName));
   z2dImageMapDatablock* map = mImageMap;
   if (map && map->getIsValid())
   {
      // The function returns nothing, so its result is read from mValid, which was cleared above
      // so that an earlier true cannot be mistaken for success.
      calculateAnimation();
      if (mValid)
      {
         mValid = false;
         return Parent::onAdd();
      }
      return false;
   }
   Con::printWarning("z2dAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! (%s)",
                     map && map->getName() ? map->getName() : "UNKNOWN!");
   // Drops a map that was found but is not valid, so getImageMap reports none.
   mImageMap = nullptr;
   return false;
}

ConsoleMethod(z2dAnimationDatablock, calculateAnimation, void, 2, 2, "() Rebuilds the frame list.")
{
   object->calculateAnimation();
}

//------------------------------------------------------------------------------
// Controller

z2dStreamBlockTable<z2dAnimationController>& z2dAnimationController::getStreamTable()
{
   static z2dStreamBlockTable<z2dAnimationController> table("z2dAnimationController", "2DAC", 1,
                                                            {{1, 0, nullptr, nullptr}});
   return table;
}

namespace
{
bool loadControllerVersion1(z2dAnimationController* object, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return object->readBody(stream);
}
bool saveControllerVersion1(z2dAnimationController* object, Stream& stream, U32, U32)
{
   return object->writeBody(stream);
}
z2dStreamHandlerRegistration<z2dAnimationController> gControllerVersion1(1, &loadControllerVersion1,
                                                                         &saveControllerVersion1);
} // namespace

// Starting as finished makes isAnimationValid false, so updates and frame jumps do nothing until a
// play succeeds.
z2dAnimationController::z2dAnimationController()
    : mAnimationName(StringTable_insert("")), mLastAnimationName(StringTable_insert("")), mPreviousFrame(0),
      mCurrentFrame(0), mFrameArea(0, 0, 0, 0), mFrameTexCoords{}, mLastFrameIndex(0), mAnimationTime(0.0f),
      mWrappedTime(0.0f), mTotalTime(0.0f), mFrameTime(0.0f), mAutoRestore(false), mFinished(true),
      mLastInvalidFrame(0), mPaused(false), mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
}

z2dAnimationController::~z2dAnimationController()
{
   // The page texture is let go while the map is still locked; set(nullptr) then unlocks the map.
   mFrameTexture = static_cast<TextureEntry*>(nullptr);
   mImageMap.set(nullptr);
   mAnimation = nullptr;
}

// A finished animation counts as invalid even though its datablock and last frame are still held,
// so updates leave that last frame in place until something is played again.
bool z2dAnimationController::isAnimationValid() const
{
   z2dAnimationDatablock* animation = mAnimation;
   return !mFinished && animation && animation->getImageMap();
}

U32 z2dAnimationController::getCurrentImageMapFrame() const
{
   z2dAnimationDatablock* animation = mAnimation;
   // The current frame can be out of range after an update that was refused, so the list is not
   // indexed unchecked. The result 0 therefore means either frame 0 or nothing to show.
   if (!animation || mCurrentFrame < 0 || U32(mCurrentFrame) >= animation->getValidatedFrames().size())
      return 0;
   return animation->getValidatedFrames()[U32(mCurrentFrame)];
}

// The checks come before any member is changed, so a refused call returns false and leaves the
// animation that was playing as it was.
bool z2dAnimationController::playAnimation(const char* name, bool autoRestore, S32 startFrame, bool mergeTime)
{
   if (!name || !*name)
      return false;
   z2dAnimationDatablock* animation = dynamic_cast<z2dAnimationDatablock*>(Sim::lookupObject(name));
   if (!z2dBaseDatablock::isUsable(animation))
   {
      Con::printWarning("z2dAnimationController::playAnimation() - Invalid z2dAnimationDatablock datablock (%s)", name);
      return false;
   }
   if (animation->getValidatedFrames().empty())
   {
      Con::printWarning("z2dAnimationController::playAnimation() - Cannot play z2dAnimationDatablock datablock (%s) - "
                        "Animation has no frames!",
                        name);
      return false;
   }
   z2dImageMapDatablock* map = animation->getImageMap();
   if (!z2dBaseDatablock::isUsable(map))
   {
      Con::printWarning(
          "z2dAnimationController::playAnimation() - Animation doesn't have a valid imageMap datablock! (%s)", name);
      return false;
   }

   // A negative fraction means there is no earlier position to merge. Otherwise the old position
   // carries over in proportion: 1 second into a 4 second animation gives 0.25, which starts a 2
   // second one at 0.5.
   F32 fraction = -1.0f;
   if (z2dBaseDatablock::isUsable(mAnimation))
   {
      if (mergeTime && mTotalTime > 0.0f)
         fraction = mAnimationTime / mTotalTime;
      // Kept for auto restore, which plays this name when the new animation ends.
      mLastAnimationName = mAnimationName;
   }
   // The new map is locked before the old one is let go, so a shared map
   // keeps its textures.
   mImageMap.set(map);
   mAnimationName = StringTable_insert(name);
   mAnimation = animation;
   const U32 frames = animation->getValidatedFrames().size();
   // These are cached for the updates: 4 frames over 2 seconds give a last index of 3 and 0.5
   // seconds a frame.
   mLastFrameIndex = S32(frames) - 1;
   mFrameTime = animation->getAnimationTime() / F32(frames);
   mTotalTime = animation->getAnimationTime();

   // The start is chosen in this order: merged position, the caller's frame unless it is -1, a
   // random point, the datablock's start frame. The random range stops just short of the total,
   // because a time at the total would end an animation that does not cycle at once.
   F32 time = 0.0f;
   if (mergeTime && fraction >= -0.0001f)
      time = mTotalTime * fraction;
   else if (startFrame != -1)
   {
      // A bad frame from the caller is warned about and replaced by 0; the animation still plays.
      if (startFrame < 0 || startFrame > mLastFrameIndex)
      {
         Con::printWarning("z2dAnimationController::playAnimation() - Specified Start-Frame Invalid! (frame#%d of %d "
                           "in %s)",
                           startFrame, mLastFrameIndex, name);
         startFrame = 0;
      }
      time = F32(startFrame) * mFrameTime;
   }
   else if (animation->getRandomStart())
      time = gSceneRandom.randF(0.0f, mTotalTime * 0.999f);
   else
   {
      S32 start = animation->getStartFrame();
      if (start < 0 || start > mLastFrameIndex)
      {
         Con::printWarning("z2dAnimationController::playAnimation() - Animation Start-Frame Invalid; Starting at "
                           "frame#0! (frame#%d of %d in %s)",
                           start, mLastFrameIndex, name);
         // Writes the correction back to the shared datablock, so later plays of it start at 0
         // without repeating the warning.
         animation->setStartFrame(0);
         start = 0;
      }
      time = F32(start) * mFrameTime;
   }
   mAnimationTime = time;
   // No valid frame is -1, so the update below counts the starting frame as new. Its result is
   // dropped, so that frame is not reported to the owner as a change.
   mPreviousFrame = -1;
   mLastInvalidFrame = 0;
   mAutoRestore = autoRestore;
   // Must be cleared before the update, which does nothing while the animation counts as finished.
   mFinished = false;
   updateAnimation(0.0f);
   return true;
}

// Returns true when the frame differs from that of the last successful update. Paused or invalid
// playback and an out-of-range frame give false.
bool z2dAnimationController::updateAnimation(F32 elapsed)
{
   if (!isAnimationValid() || mPaused)
      return false;
   z2dAnimationDatablock* animation = mAnimation;
   mAnimationTime += elapsed;
   // The small tolerance lets summed tick times that land a hair short of the total still count as
   // the end. Cycling animations do not finish here.
   if (!animation->getAnimationCycle() && mAnimationTime >= mTotalTime - 0.0001f)
   {
      // When auto restore succeeds, playAnimation clears this again, so the owner finds a running
      // animation on its next tick and not an ended one. The restored animation is played without
      // auto restore, so the two do not alternate.
      mFinished = true;
      if (mAutoRestore)
         // Plays the previous animation again; its own update set the frame.
         return playAnimation(mLastAnimationName, false, -1, false);
      // Stepping back half a frame holds the last frame: with 4 frames in 2 seconds, 1.75 / 0.5 is
      // 3.5, giving frame 3. A time left at the total would wrap to 0 and show the first frame.
      mAnimationTime = mTotalTime - mFrameTime * 0.5f;
   }
   // With 4 frames in 2 seconds, a time of 5.25 wraps to 1.25 and gives frame 2. The tests for
   // zero avoid a remainder or division by zero.
   mWrappedTime = mTotalTime > 0.0f ? std::fmod(mAnimationTime, mTotalTime) : 0.0f;
   mCurrentFrame = mFrameTime > 0.0f ? S32(mWrappedTime / mFrameTime) : 0;
   if (mCurrentFrame < 0 || mCurrentFrame > mLastFrameIndex)
   {
      // Remembering the bad index keeps the same warning from being printed on each tick.
      if (mCurrentFrame != mLastInvalidFrame)
      {
         Con::printWarning("z2dAnimationController::updateAnimation() - Invalid Frame#%d Selected for Animation (%s)",
                           mCurrentFrame, animation->getName() ? animation->getName() : "");
         mLastInvalidFrame = mCurrentFrame;
      }
      return false;
   }
   z2dImageMapDatablock* map = mImageMap;
   if (map && map->getFrameCount())
   {
      // The current frame is a position in the validated list; the entry there is the frame number
      // the image map knows.
      const U32 frame = animation->getValidatedFrames()[U32(mCurrentFrame)];
      TextureRef* texture = map->getFrameTextureRef(frame);
      if (texture)
         mFrameTexture = *texture;
      else
         mFrameTexture = static_cast<TextureEntry*>(nullptr);
      map->getFrameTexCoords(frame, mFrameTexCoords);
      mFrameArea = map->getFrameArea(frame);
   }
   else
      // An emptied map (a failed compile, a LINK map that let go of its
      // frames) has nothing to show: keep no page of what it showed before.
      mFrameTexture = static_cast<TextureEntry*>(nullptr);
   const bool changed = mCurrentFrame != mPreviousFrame;
   mPreviousFrame = mCurrentFrame;
   return changed;
}

void z2dAnimationController::setAnimationFrame(U32 frame)
{
   if (!isAnimationValid())
   {
      Con::printWarning("z2dAnimationController::setAnimationFrame() - Cannot set frame; animation is finished or is "
                        "invalid!");
      return;
   }
   if (frame > U32(mLastFrameIndex))
   {
      Con::printWarning("z2dAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#%d of %d "
                        "in %s)",
                        S32(frame), mLastFrameIndex, mAnimationName);
      return;
   }
   // Time is set rather than the frame, since the next update works the frame out from time again
   // and would undo a frame set directly. While paused, the update returns early, so the new time
   // takes effect after resuming.
   mAnimationTime = mFrameTime * F32(frame);
   updateAnimation(0.0f);
}

bool z2dAnimationController::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   // A second save under the same key writes nothing and still succeeds, so the controller's block
   // goes out once per key.
   if (writeKey == mLastSerialiseKey)
      return true;
   mLastSerialiseKey = writeKey;
   return getStreamTable().saveBlock(this, stream, writeKey, serialiseId);
}

bool z2dAnimationController::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded,
                                        bool keepDrawOrder)
{
   return getStreamTable().loadBlock(this, stream, scene, loaded, keepDrawOrder);
}

// Writes a finished byte and stops there if it is set. Otherwise the auto restore byte follows,
// then the previous name if that byte is set, then the current name. readBody must follow the same
// branches.
bool z2dAnimationController::writeBody(Stream& stream)
{
   const U8 finished = mFinished ? 1 : 0;
   if (!stream.write(finished))
      return false;
   if (mFinished)
      return true;
   const U8 autoRestore = mAutoRestore ? 1 : 0;
   if (!stream.write(autoRestore))
      return false;
   if (autoRestore)
      stream.writeString(mLastAnimationName);
   stream.writeString(mAnimationName);
   // The string writes are not checked one by one; the stream's status covers both.
   return stream.getStatus() == Stream::StreamOk;
}

bool z2dAnimationController::readBody(Stream& stream)
{
   U8 finished = 1;
   if (!stream.read(&finished))
      return false;
   if (finished)
      return true;
   U8 autoRestore = 0;
   if (!stream.read(&autoRestore))
      return false;
   // The names go to local buffers and the status is checked before any member changes, so a
   // failed read leaves the controller as it was.
   char last[256] = {};
   char name[256] = {};
   if (autoRestore)
      stream.readString(last);
   stream.readString(name);
   if (stream.getStatus() != Stream::StreamOk)
      return false;
   if (autoRestore)
      mLastAnimationName = StringTable_insert(last);
   // The result is ignored on purpose of position: the body has been read in full, so an animation
   // that cannot be played gives a warning while the rest of the stream can still load.
   playAnimation(name, autoRestore != 0, -1, false);
   return true;
}
