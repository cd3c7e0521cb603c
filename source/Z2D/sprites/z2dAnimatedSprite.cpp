// The animated sprite: its tick with the frame-change and end callbacks, its
// draw, its stream block and its script methods.
#include "Z2D/sprites/z2dAnimatedSprite.h"

#include "Z2D/base/z2dStreamChain.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simBase.h"

// Joins an animation controller and a set of sprite stages to a scene object's tick, draw and
// stream calls. Script methods, the animationName field and copying start an animation through the
// sprite's playAnimation, which clears the end flag so that the tick can report the end once. The
// tick steps the base class first and the controller after it, and drawing just reads the frame
// the controller has ready. Saving and loading reach writeBody and readBody through the version 4
// handlers.
IMPLEMENT_CONOBJECT(z2dAnimatedSprite);

z2dStreamBlockTable<z2dAnimatedSprite>& z2dAnimatedSprite::getStreamTable()
{
   // A function-local static is built on the first call, so even a caller that runs during static
   // initialisation gets a constructed table.
   static z2dStreamBlockTable<z2dAnimatedSprite> table("z2dAnimatedSprite", "2DAS", 4, {{4, 0, nullptr, nullptr}});
   return table;
}

namespace
{
bool loadVersion4(z2dAnimatedSprite* sprite, Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded,
                  bool keepDrawOrder)
{
   return sprite->readBody(stream, scene, loaded, keepDrawOrder);
}
bool saveVersion4(z2dAnimatedSprite* sprite, Stream& stream, U32 writeKey, U32 serialiseId)
{
   return sprite->writeBody(stream, writeKey, serialiseId);
}
z2dStreamHandlerRegistration<z2dAnimatedSprite> gAnimatedSpriteVersion4(4, &loadVersion4, &saveVersion4);
} // namespace

// The end flag starts true because a new controller starts finished; with false, the first tick
// would send onAnimationEnd for an animation that was never played.
z2dAnimatedSprite::z2dAnimatedSprite()
    : mStages("z2dAnimatedSprite", z2dSpriteStages::AnimatedSpriteStages, 3), mAnimationEndNotified(true),
      mFrameChangeCallback(false), mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
}

bool z2dAnimatedSprite::setAnimationNameField(void* object, const char* data)
{
   static_cast<z2dAnimatedSprite*>(object)->playAnimation(data, false, -1, false);
   return false;
}

const char* z2dAnimatedSprite::getAnimationNameField(void* object, const char*)
{
   return static_cast<z2dAnimatedSprite*>(object)->mController.getAnimationName();
}

void z2dAnimatedSprite::declareFields()
{
   // The field has no member of its own, hence offset 0: writing it starts playback and reading it
   // asks the controller for the name.
   addSingleAccessorField("animationName", TypeString, 0, &setAnimationNameField, &getAnimationNameField);
   Parent::declareFields();
}

bool z2dAnimatedSprite::playAnimation(const char* name, bool autoRestore, S32 startFrame, bool mergeTime)
{
   mAnimationEndNotified = false;
   if (!mController.playAnimation(name, autoRestore, startFrame, mergeTime))
      return false;
   // The controller has already picked its starting frame here, so a script that asks for the
   // frame inside onAnimationStart gets the new animation's. A refused animation returns above and
   // sends nothing.
   if (isMethod("onAnimationStart"))
      Con::executeMethodArgs(this, 1, "onAnimationStart");
   return true;
}

void z2dAnimatedSprite::integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   // The collision and limit callbacks of the step may delete the object.
   const z2dObjectWatch self(this);
   Parent::integrateObject(sceneTime, elapsed, stats);
   if (!self.alive())
      return;
   // The finished test comes before the update, so an animation that runs out during this tick's
   // updateAnimation has its end told on the next tick.
   if (mController.getIsAnimationFinished())
   {
      if (!mAnimationEndNotified)
      {
         // Set before the callback, since onAnimationEnd may call playAnimation, which clears the
         // flag again. Setting it afterwards would swallow the end of that new animation.
         mAnimationEndNotified = true;
         Con::executeMethodArgs(this, 1, "onAnimationEnd");
      }
      return;
   }
   // The order of the conditions matters: updateAnimation must run even when frame callbacks are
   // off, or the animation would stand still.
   if (mController.isAnimationValid() && mController.updateAnimation(elapsed) && mFrameChangeCallback)
   {
      char frame[16];
      platformSprintf(frame, sizeof(frame), "%d", mController.getCurrentFrame());
      // The callback is the last use of the object in this tick, so nothing after it depends on
      // the object still existing.
      if (isMethod("onFrameChange"))
         Con::executeMethodArgs(this, 2, "onFrameChange", frame);
   }
}

void z2dAnimatedSprite::copyStateTo(SimObject* target)
{
   // The target replays the animation by name and picks its own start, so it does not take over
   // the source's current time or auto restore.
   Parent::copyStateTo(target);
   if (z2dAnimatedSprite* sprite = dynamic_cast<z2dAnimatedSprite*>(target))
      sprite->playAnimation(mController.getAnimationName(), false, -1, false);
}

void z2dAnimatedSprite::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   // The early returns below also skip the base class's renderObject, so without a picture nothing
   // of this object is drawn here.
   z2dAnimationDatablock* animation = mController.getAnimation();
   if (!animation || !animation->getImageMap())
      return;
   const TextureRef& texture = mController.getFrameTexture();
   // An unloaded map leaves the controller without a texture: nothing to show.
   if (texture.isNull() || !texture.glTextureName())
      return;
   setBlendOptions();
   z2dSpriteFrame main;
   main.texture = texture.glTextureName();
   // The controller keeps six values per frame; the stages take the first four.
   for (U32 i = 0; i < 4; i++)
      main.rect[i] = mController.getFrameTexCoords()[i];
   mStages.draw(this, main);
   Parent::renderObject(viewPort, viewIntersection);
}

bool z2dAnimatedSprite::writeBody(Stream& stream, U32 writeKey, U32 serialiseId)
{
   // readBody reads in this same order: the end flag as one byte, then the controller's block.
   if (!stream.write(U8(mAnimationEndNotified ? 1 : 0)))
      return false;
   return mController.saveStream(stream, writeKey, serialiseId);
}

bool z2dAnimatedSprite::readBody(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   U8 notified = 1;
   if (!stream.read(&notified))
      return false;
   // This reaches the controller's playAnimation rather than the sprite's, so loading sends no
   // onAnimationStart and leaves the end flag to be set here.
   if (!mController.loadStream(stream, scene, loaded, keepDrawOrder))
      return false;
   // Loading replays the animation; the stored flag says whether its end was told.
   mAnimationEndNotified = notified != 0;
   return true;
}

bool z2dAnimatedSprite::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<z2dAnimatedSprite, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

bool z2dAnimatedSprite::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dAnimatedSprite, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(z2dAnimatedSprite, playAnimation, bool, 3, 6,
              "(name [, autoRestore [, startFrame [, mergeTime]]]) Plays an animation.")
{
   // Script arguments begin at argv[2], so argc > 3 means autoRestore was given. A start frame of
   // -1 leaves the choice to the datablock.
   return object->playAnimation(argv[2], argc > 3 && platformAtob(argv[3]), argc > 4 ? platformAtoi(argv[4]) : -1,
                                argc > 5 && platformAtob(argv[5]));
}

ConsoleMethod(z2dAnimatedSprite, setAnimation, void, 3, 3, "(name) Plays an animation.")
{
   object->playAnimation(argv[2], false, -1, false);
}

ConsoleMethod(z2dAnimatedSprite, setAnimationFrame, void, 3, 3, "(frame) Jumps to a frame.")
{
   // A negative number turns into a huge unsigned one, which the controller's range check refuses
   // with a warning.
   object->getController().setAnimationFrame(U32(platformAtoi(argv[2])));
}

ConsoleMethod(z2dAnimatedSprite, setPauseAnimation, void, 3, 3, "(paused) Pauses or resumes the animation.")
{
   object->getController().setPaused(platformAtob(argv[2]));
}

ConsoleMethod(z2dAnimatedSprite, setFrameChangeCallback, void, 3, 3, "(on) Sends onFrameChange.")
{
   object->setFrameChangeCallback(platformAtob(argv[2]));
}

ConsoleMethod(z2dAnimatedSprite, getIsAnimationFinished, bool, 2, 2, "() The animation has ended.")
{
   return object->getController().getIsAnimationFinished();
}

ConsoleMethod(z2dAnimatedSprite, getAnimationName, const char*, 2, 2, "() The animation playing.")
{
   return object->getController().getAnimationName();
}

ConsoleMethod(z2dAnimatedSprite, getAnimation, const char*, 2, 2, "() The animation playing.")
{
   return object->getController().getAnimationName();
}

ConsoleMethod(z2dAnimatedSprite, getAnimationFrame, S32, 2, 2, "() The frame of the animation shown.")
{
   // This is the position in the animation's frame list, not the image map's frame number: with
   // frames "4 7 9", the second one reports 1 while frame 7 is shown.
   return object->getController().getCurrentFrame();
}

ConsoleMethod(z2dAnimatedSprite, getAnimationTime, F32, 2, 2, "() The animation's time (not wrapped).")
{
   return object->getController().getAnimationTime();
}

Z2D_SPRITE_STAGE_METHODS(z2dAnimatedSprite, 3)

ConsoleMethod(z2dAnimatedSprite, setInvertMainTex, void, 3, 3, "(invert) Draws the main texture inverted.")
{
   object->getStages().setInvertMainTex(platformAtob(argv[2]));
}
