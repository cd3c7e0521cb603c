// The mask behaviour: binds its owner's render-texture stage to a texture
// object, makes aligned copies of texture objects and sets up what a mask
// needs when its level has loaded.
#include "game/behaviors/beMask.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Z2D/sprites/z2dAnimatedSprite.h"
#include "Z2D/shapes/z2dShapeVector.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "console/consoleTypes.h"
#include "game/gameFields.h"
#include "game/gameMath.h"
#include "game/scriptGlobals.h"
#include "sim/simBase.h"

// Lets an owner sprite show a texture object's picture through its first render-texture stage. The
// setters of the name fields look up their objects at once, and collectObjectsInBehavior repeats
// the lookup from the stored names. On level load, onLevelLoadFinished10 runs the layer setup,
// calls link to bind the stage and then subscribes to the layer events. applyProtoObject and
// cloneTexture instead create new texture copies fitted to this owner. Many steps call script that
// may delete the behaviour, its owner or a copy, so removal is tested again after such calls
// before anything is used.
IMPLEMENT_GAME_BEHAVIOR(BeMask);

namespace
{
/// The layer record whose index marks the paper background, which has no
/// parallax switch.
constexpr S32 BackgroundPaperIndex = 1;

z2dSceneObject* sceneObject(const char* nameOrId)
{
   // Gives null both for an unknown name and for an object that is not a scene object, so callers
   // need only one test.
   return dynamic_cast<z2dSceneObject*>(GameBehavior::lookupObject(nameOrId));
}

/// The render-texture stages of the three sprite kinds that can be masks.
z2dSpriteStages* spriteStages(z2dSceneObject* object)
{
   if (auto* sprite = dynamic_cast<z2dStaticSprite*>(object))
      return &sprite->getStages();
   if (auto* sprite = dynamic_cast<z2dAnimatedSprite*>(object))
      return &sprite->getStages();
   if (auto* shape = dynamic_cast<z2dShapeVector*>(object))
      return &shape->getStages();
   // Other kinds of object have no stage to bind; link then skips the stage setup but still
   // applies the mask rotation.
   return nullptr;
}

/// A registered, unnamed and enabled copy of an object with its behaviours.
z2dSceneObject* enabledCopy(z2dSceneObject* source)
{
   // A null source is allowed and gives a null copy, so callers can pass the result of a lookup
   // unchecked.
   z2dSceneObject* copy = source ? source->cloneWithBehaviors() : nullptr;
   if (!copy)
      return nullptr;
   // With its name cleared the copy cannot be found in place of its source by name, which is why
   // copies are passed on by id.
   copy->assignName("");
   copy->setEnabled(true);
   return copy;
}
} // namespace

// The layer name starts as "main" but the index starts at -1, so getLayerData returns null until
// the layer field has been set.
BeMaskInstance::BeMaskInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mLayer(StringTable_insert("main")), mLayerIndex(-1), mLayerModification(0),
      mProtoObjectName(StringTable_insert("")), mTextureObjectName(StringTable_insert("")), mTrackTextureAngle(false),
      mParallaxScrollTexture(true), mUsePositive(false), mDontCollide(true), mUseTexBlending(false),
      mNoLayerBlending(false), mSetParallaxSize(true), mUseMaskRotationForTexture(false), mUseOnlyParallaxing(false),
      mMountTexture(false)
{
}

BeMaskInstance::~BeMaskInstance()
{
   mProtoObject = nullptr;
   mTextureObject = nullptr;
}

// The layer and the two object names go through setters because each also has a resolved form, an
// index or a reference, that must follow the text. The other fields are plain values.
void BeMaskInstance::declareFields()
{
   Parent::declareFields();
   addAccessorField("layer", TypeString, Offset(mLayer, BeMaskInstance), &BeMaskInstance::setLayerField,
                    &ConsoleObject::defaultProtectedGetFn);
   addField("layerModification", TypeS32, Offset(mLayerModification, BeMaskInstance));
   addAccessorField("protoObject", TypeString, Offset(mProtoObjectName, BeMaskInstance),
                    &BeMaskInstance::setProtoObjectField, &ConsoleObject::defaultProtectedGetFn);
   addAccessorField("textureObject", TypeString, Offset(mTextureObjectName, BeMaskInstance),
                    &BeMaskInstance::setTextureObjectField, &ConsoleObject::defaultProtectedGetFn);
   addField("trackTextureAngle", TypeBool, Offset(mTrackTextureAngle, BeMaskInstance));
   addField("parallaxScrollTexture", TypeBool, Offset(mParallaxScrollTexture, BeMaskInstance));
   addField("usePositive", TypeBool, Offset(mUsePositive, BeMaskInstance));
   addField("dontCollide", TypeBool, Offset(mDontCollide, BeMaskInstance));
   addField("useTexBlending", TypeBool, Offset(mUseTexBlending, BeMaskInstance));
   addField("noLayerBlending", TypeBool, Offset(mNoLayerBlending, BeMaskInstance));
   addField("setParallaxSize", TypeBool, Offset(mSetParallaxSize, BeMaskInstance));
   addField("useMaskRotationForTexture", TypeBool, Offset(mUseMaskRotationForTexture, BeMaskInstance));
   addField("useOnlyParallaxing", TypeBool, Offset(mUseOnlyParallaxing, BeMaskInstance));
   addField("mountTexture", TypeBool, Offset(mMountTexture, BeMaskInstance));
}

// Only the index is settled here. If the table or the name does not exist at this moment the index
// becomes -1, and it stays so until the field is set again, even if the layer appears later.
bool BeMaskInstance::setLayerField(void* object, const char* data)
{
   auto* mask = static_cast<BeMaskInstance*>(object);
   LayerData* record = gScriptGlobals ? gScriptGlobals->getLayerData(StringTable_insert(data)) : nullptr;
   mask->mLayerIndex = record ? record->index : -1;
   return true;
}

bool BeMaskInstance::setProtoObjectField(void* object, const char* data)
{
   static_cast<BeMaskInstance*>(object)->mProtoObject = Sim::lookupObject(data);
   return true;
}

// An object that is not registered yet leaves the reference null; collectObjectsInBehavior can
// find it later by its name.
bool BeMaskInstance::setTextureObjectField(void* object, const char* data)
{
   static_cast<BeMaskInstance*>(object)->mTextureObject = Sim::lookupObject(data);
   return true;
}

LayerData* BeMaskInstance::getLayerData() const
{
   // The index is tested while still signed, because -1 converted to U32 would become a huge
   // index.
   if (!gScriptGlobals || mLayerIndex < 0)
      return nullptr;
   LayerData* record = gScriptGlobals->getLayerDataAt(U32(mLayerIndex));
   // A rebuilt table that no longer holds this layer at the index counts as none.
   return record && record->name == mLayer ? record : nullptr;
}

z2dSceneObject* BeMaskInstance::getTextureObject() const { return dynamic_cast<z2dSceneObject*>(mTextureObject.get()); }
z2dSceneObject* BeMaskInstance::getProtoObject() const { return dynamic_cast<z2dSceneObject*>(mProtoObject.get()); }

// Switches the owner, not this behaviour; without an owner nothing happens.
void BeMaskInstance::switchOn()
{
   if (z2dSceneObject* self = getOwner())
      self->setEnabled(true);
}

void BeMaskInstance::switchOff()
{
   if (z2dSceneObject* self = getOwner())
      self->setEnabled(false);
}

// Replaces both references with whatever the stored names give now. Code that changes
// mTextureObject must therefore change mTextureObjectName too, as applyProtoObject does, or this
// call would bring back the earlier object.
void BeMaskInstance::collectObjectsInBehavior()
{
   mTextureObject = Sim::lookupObject(mTextureObjectName);
   mProtoObject = Sim::lookupObject(mProtoObjectName);
}

// Moves the copy only by whole multiples of its own size along its own axes, so a repeating
// picture keeps its alignment, then ties the copy to the owner and makes it the owner's texture.
z2dSceneObject* BeMaskInstance::cloneTexture(bool noMount)
{
   z2dSceneObject* self = getOwner();
   z2dSceneObject* copy = self ? enabledCopy(getTextureObject()) : nullptr;
   // Each script call from here on may delete this behaviour, its owner or
   // the copy: what follows is done only while all three are there.
   const auto gone = [&] { return isRemoved() || self->isRemoved() || copy->isRemoved(); };
   // The null test must come first, since gone() dereferences both pointers; a copy that is not
   // null implies an owner.
   if (!copy || gone())
      return nullptr;

   // The owner's place in the copy's own frame, folded into the repeat cell
   // nearest to the copy's centre along each of the copy's axes.
   const F32 angle = copy->getRotation();
   z2dVector d = self->getPosition() - copy->getPosition();
   d.rotateReverse(angle);
   const z2dVector size = copy->getSize();
   F32* axes[2] = {&d.x, &d.y};
   const F32 extents[2] = {size.x, size.y};
   for (U32 i = 0; i < 2; i++)
   {
      // Reduces the offset to at most half a cell either way. With an extent of 100, an offset of
      // 270 leaves 70, which is over 50 and becomes -30; -270 becomes 30 in the same way.
      F32 r = std::fmod(*axes[i], extents[i]);
      if (std::fabs(r) > extents[i] * 0.5f)
         r -= (r < 0.0f ? -1.0f : 1.0f) * extents[i];
      *axes[i] = r;
   }
   d.rotateReverse(-angle);
   // Turned back into world axes, the remainder is taken from the owner's position. In the
   // example, a copy at 0 and an owner at 270 put the copy at 270 + 30 = 300, exactly three cells
   // from where it was.
   copy->setPosition(self->getPosition() - d);

   GameBehavior::addDependentBehavior(copy, "BeMountWithOffset");
   if (gone())
      return nullptr;
   std::string ownerId = self->getIdText();
   Con::executeMethodArgs(copy, 5, "setupMountWithOffset", ownerId.c_str(), "0", "1", "1");
   // With noMount the offset mount is still set up, only not started, so script can start it
   // later.
   if (!noMount && !gone())
      Con::executeMethodArgs(copy, 1, "mountWithOffset");
   if (gone())
      return nullptr;
   std::string copyId = copy->getIdText();
   Con::executeMethodArgs(self, 3, "setTexture", copyId.c_str(), "1");
   return gone() ? nullptr : copy;
}

// Carries the arrangement of source and prototype over to the owner: the size and offset of the
// source are scaled, optionally turned, and its mount is repeated if it hung on the prototype.
z2dSceneObject* BeMaskInstance::copyForPrototype(z2dSceneObject* source, z2dSceneObject* prototype)
{
   z2dSceneObject* self = getOwner();
   z2dSceneObject* copy = self && prototype ? enabledCopy(source) : nullptr;
   // The copy's scripts may have deleted it, the owner, the prototype or the source.
   if (!copy || copy->isRemoved() || self->isRemoved() || prototype->isRemoved() || source->isRemoved())
      return nullptr;

   const z2dVector ownerSize = self->getSize();
   const z2dVector protoSize = prototype->getSize();
   // The larger ratio is used for both axes, which keeps the picture's proportions and still
   // covers the owner. A 200 by 100 owner with a 100 by 100 prototype gives 2, so a 50 by 50
   // source becomes 100 by 100.
   const F32 k = std::max(ownerSize.x / protoSize.x, ownerSize.y / protoSize.y);
   copy->setSize(source->getSize() * k);
   z2dVector v = (source->getPosition() - prototype->getPosition()) * k;

   F32 w = 0.0f;
   // When the angle is not tracked, w stays 0: the offset is not turned and the copy keeps the
   // rotation it was cloned with.
   if (mTrackTextureAngle)
   {
      F32 b = self->getRotation();
      // A mount that tracks rotation may add a correction to the owner's angle, which must not
      // count as a turn of the mask. With the prototype at 0, the owner at 50 and a correction of
      // 20, w is 30.
      BehaviorInstance* mounting = GameBehavior::findBehavior(self, "BeMountWithOffset");
      if (mounting && GameBehavior::readBool(GameFields::text(mounting, "trackRotation")))
         b -= GameBehavior::readFloat(GameFields::text(mounting, "rotationCorretion"));
      w = GameMath::shortestAngleDifference(prototype->getRotation(), b);
   }
   // The offset and the copy's own angle take the same turn, so the copy keeps its place relative
   // to the mask's picture.
   v.rotateReverse(-w);
   copy->setPosition(self->getPosition() + v);
   copy->setRotation(w + copy->getRotation());

   // Only a mount on the prototype itself is repeated; a source that is free or mounted elsewhere
   // gives an unmounted copy.
   if (source->isMountActive() && source->getMountParent() == prototype)
   {
      // For a mount that tracks rotation the angle is made relative to the owner before mounting.
      if (source->getMountTrackRotation())
         copy->setRotation(copy->getRotation() - self->getRotation());
      BehaviorInstance* texture = GameBehavior::findBehavior(copy, "BeTexture");
      if (texture && GameBehavior::readBool(GameFields::text(texture, "trackMaskFlip")))
         copy->setFlip(self->getFlipX(), self->getFlipY());
      // The position must be final by now, because the mount offset is worked out from it in the
      // owner's frame.
      copy->mountByOffset(self, self->getLocalPoint(copy->getPosition()), source->getMountForce(),
                          source->getMountTrackRotation(), true, source->getMountOwned(), false);
   }
   return copy;
}

// Takes the texture, pulsation and texture fade from the prototype mask. It does not call link, so
// the stage is bound only when link runs afterwards.
void BeMaskInstance::applyProtoObject()
{
   z2dSceneObject* self = getOwner();
   z2dSceneObject* prototype = getProtoObject();
   if (!self || !prototype)
      return;
   z2dSceneObject* texture = sceneObject(GameFields::text(prototype, "textureObject"));
   if (!texture)
   {
      Con::printWarning("Prototype Mask without valid Texture Object!");
      return;
   }
   z2dSceneObject* copy = copyForPrototype(texture, prototype);
   // Its scripts may have deleted this behaviour or its owner.
   if (isRemoved() || self->isRemoved())
      return;
   // Reference, name and the owner's field are changed together. If no copy could be made, all
   // three are emptied rather than left on the earlier texture.
   mTextureObject = copy;
   const std::string copyId = copy ? copy->getIdText() : "";
   mTextureObjectName = StringTable_insert(copyId.c_str());
   // The owner gets the id in the same field that was read from the prototype above, so the owner
   // can itself serve as a prototype.
   self->setFieldText(StringTable_insert("textureObject"), nullptr, copyId.c_str());

   if (BehaviorInstance* pulsating = GameBehavior::findBehavior(prototype, "BePulsatingObject"))
   {
      BehaviorInstance* added = GameBehavior::addDependentBehavior(self, "BePulsatingObject");
      GameBehavior::copyBehaviorFields("BePulsatingObject", pulsating, added);
      if (isRemoved() || self->isRemoved())
         return;
   }
   if (BehaviorInstance* fade = GameBehavior::findBehavior(prototype, "BeTextureFade"))
   {
      // Held by a guarded pointer because copying fields and cloning the fade texture can run
      // script that deletes the new behaviour; it is tested again before each use.
      const SimObjectPtr<BehaviorInstance> added = GameBehavior::addDependentBehavior(self, "BeTextureFade");
      if (!added || fade->isRemoved())
         return;
      GameBehavior::copyBehaviorFields("BeTextureFade", fade, added);
      if (!added || fade->isRemoved())
         return;
      // Replaces whatever fadeTexture the field copying left, so that the owner fades with a copy
      // scaled and placed for itself.
      if (z2dSceneObject* fadeTexture = sceneObject(GameFields::text(fade, "fadeTexture")))
         if (z2dSceneObject* fadeCopy = copyForPrototype(fadeTexture, prototype); fadeCopy && added)
            added->setFieldText(StringTable_insert("fadeTexture"), nullptr, fadeCopy->getIdText());
   }
}

// Needs a texture object that carries a BeTexture behaviour; otherwise it warns and leaves the
// stage as it was. Calling it again simply writes the same settings anew.
void BeMaskInstance::link()
{
   if (mUseOnlyParallaxing)
      return;
   z2dSceneObject* self = getOwner();
   z2dSceneObject* texture = getTextureObject();
   if (!texture)
   {
      Con::printWarning("Mask: texture object with invalid image/animation: %s", mTextureObjectName);
      return;
   }
   BehaviorInstance* textureBehavior = GameBehavior::findBehavior(texture, "BeTexture");
   if (!textureBehavior)
   {
      Con::printWarning("Mask %i: Texture Object without texture behavior: %i %s", self ? S32(self->getId()) : 0,
                        S32(texture->getId()), mTextureObjectName);
      return;
   }
   // Tested only after the texture, so a missing texture is reported even for a mask without an
   // owner.
   if (!self)
      return;
   if (z2dSpriteStages* stages = spriteStages(self))
   {
      // The stage is given the texture's id, which also works for unnamed copies made by
      // enabledCopy.
      stages->setTexObjectName(texture->getIdText(), 0);
      stages->setRenderTexture(true, 0);
      stages->setTrackMaskFlip(self, GameBehavior::readBool(GameFields::text(texture, "trackMaskFlip")));
      stages->setUsePositive(mUsePositive);
      stages->setTransformTexture(true);
      stages->setRepeatTexture(true, 0);
   }
   if (mUseMaskRotationForTexture)
   {
      const F32 offset = GameBehavior::readFloat(Con::executeMethodArgs(textureBehavior, 1, "getRotationOffset"));
      // The script may have deleted the mask or its owner.
      if (isRemoved() || self->isRemoved())
         return;
      self->setMaskRotationOffset(offset);
      // BeCustomTextureAngle is optional; without it an empty object name is passed.
      BehaviorInstance* angle = GameBehavior::findBehavior(self, "BeCustomTextureAngle");
      const std::string useObject = angle ? GameFields::text(angle, "useObject") : "";
      self->setUseMaskRotation(true, useObject.c_str());
   }
}

// The order matters: the layer setup in script comes before link, and the subscription comes last
// so that it is made only for a mask that survived both.
void BeMaskInstance::onLevelLoadFinished10()
{
   // Each script called here may delete the mask (or its owner, which takes
   // the mask along): it then neither links nor subscribes.
   if (mDontCollide)
      GameBehavior::addDependentBehavior(getOwner(), "BeDontCollide");
   if (isRemoved())
      return;
   Con::executeMethodArgs(this, 1, "initMaskLayer");
   if (isRemoved())
      return;
   link();
   if (isRemoved())
      return;
   LayerData* record = getLayerData();
   // A mask with no valid layer record, or on the paper background, is linked but never follows
   // the layer switch.
   if (!record || record->index == BackgroundPaperIndex)
      return;
   subscribe("onShowParalaxLayers onHideParalaxLayers");
   // The events report only later changes, so a setting that is already off has to be applied
   // here.
   if (!Con::getBoolVariable("settings::Performance::Layers"))
      Con::executeMethodArgs(this, 2, "enableMask", "0");
}

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BeMask, switchOn, void, 2, 3) { object->switchOn(); }
GameBehaviorMethod(BeMask, switchOff, void, 2, 2) { object->switchOff(); }
GameBehaviorMethod(BeMask, applyProtoObject, void, 2, 2) { object->applyProtoObject(); }
GameBehaviorMethod(BeMask, onLevelLoadFinished10, void, 2, 2) { object->onLevelLoadFinished10(); }
GameBehaviorMethod(BeMask, link, void, 2, 2) { object->link(); }
GameBehaviorMethod(BeMask, cloneTexture, void, 2, 3)
{
   // argv[2] is the first script argument; left out, it counts as false and the copy is mounted.
   // The copy is not returned to script, which finds it through the owner's setTexture call.
   object->cloneTexture(argc > 2 && GameBehavior::readBool(argv[2]));
}
GameBehaviorMethod(BeMask, collectObjectsInBehavior, void, 2, 2) { object->collectObjectsInBehavior(); }
