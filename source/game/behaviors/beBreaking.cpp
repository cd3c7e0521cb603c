// The breaking behaviours. All three act only in their native collision
// handlers, which always report the collision as handled.
#include "game/behaviors/beBreaking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/base/z2dNameTables.h"
#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/particles/z2dParticleEmitter.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "console/consoleTypes.h"
#include "game/gameFields.h"
#include "game/gameMath.h"
#include "game/mirnCamera.h"
#include "game/scriptGlobals.h"
#include "platform/platform.h"
#include "sim/behaviorTemplate.h"
#include "sim/simBase.h"

IMPLEMENT_GAME_BEHAVIOR(BeBreakIntoPieces);
IMPLEMENT_GAME_BEHAVIOR(BeFragOnCollision);
IMPLEMENT_GAME_BEHAVIOR(BeReactiveBreaking);

namespace
{
/// The layer-table entry above which a burst is drawn.
constexpr U32 RippedEdgeLayerIndex = 14;
constexpr S32 PieceGraphGroup = 20;
/// Pieces fly off at this share of the impact speed.
constexpr F32 PieceSpeedShare = 0.6f;
constexpr S32 KillLifeMode = 2;
constexpr F32 BurstLifetime = 0.1f;

// Without a camera the answer is false, so hits are then judged as under a resting camera.
bool cameraRotating()
{
   MirnCamera* cam = GameBehavior::camera();
   return cam && cam->getIsRotating();
}

/// A new instance of the behaviour whose template object has the name, added
/// to the object; null when there is no such template or it cannot be added.
BehaviorInstance* addBehaviorFromTemplate(z2dSceneObject* object, const char* templateName)
{
   // The cast also turns an object of another class into null, and a removed object is sorted out
   // before an instance is made for it.
   auto* from = dynamic_cast<BehaviorTemplate*>(Sim::lookupObject(templateName));
   BehaviorInstance* instance = from && !object->isRemoved() ? from->createInstance() : nullptr;
   if (!instance)
      return nullptr;
   // Making the instance runs script, which may delete the object.
   if (object->isRemoved() || !object->addBehavior(instance))
   {
      // The instance has no owner to delete it when the object did not take it, so it is deleted
      // here.
      instance->deleteFromSim();
      return nullptr;
   }
   // And so does adding it.
   return instance->isRemoved() ? nullptr : instance;
}

// The field name is interned first because setFieldText is given a string table entry. Values go
// in as text, numbers and flags included.
void setText(SimObject* object, const char* field, const char* value)
{
   object->setFieldText(StringTable_insert(field), nullptr, value);
}
} // namespace

//------------------------------------------------------------------------------
// Break into pieces

BeBreakIntoPiecesInstance::BeBreakIntoPiecesInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mNumberOfPieces(2), mBreakSpeed(50.0f), mImpactSpeed(0.0f)
{
}

BeBreakIntoPiecesInstance::~BeBreakIntoPiecesInstance() { mPieceSource = nullptr; }

void BeBreakIntoPiecesInstance::declareFields()
{
   Parent::declareFields();
   addField("numberOfPieces", TypeS32, Offset(mNumberOfPieces, BeBreakIntoPiecesInstance));
   addField("breakSpeed", TypeF32, Offset(mBreakSpeed, BeBreakIntoPiecesInstance));
}

void BeBreakIntoPiecesInstance::setPieceSource(z2dSceneObject* source) { mPieceSource = source; }
z2dSceneObject* BeBreakIntoPiecesInstance::getPieceSource() const
{
   return dynamic_cast<z2dSceneObject*>(mPieceSource.get());
}

bool BeBreakIntoPiecesInstance::handleCollision(z2dCollisionStatus* collision)
{
   auto* self = getOwner();
   if (!self || !collision)
      return true;
   // Stored before the camera test, so getImpactSpeed tells of the latest hit even when nothing
   // breaks; breakAt derives the speed of the pieces from it.
   mImpactSpeed = GameMath::impactSpeed(self->getLinearVelocity(), collision->collisionNormal);
   if (cameraRotating())
      return true;
   // The limit itself does not break: with the default of 50 a hit at 50 is ignored, while one at
   // 60 breaks the object and sends the pieces off at 36.
   if (mImpactSpeed > mBreakSpeed && GameBehavior::hasBehavior(collision->destinationObject, "BeCollide"))
      breakAt(collision->sourceContacts[0]);
   return true;
}

// Clones the pieces from the source, throws them from the contact point and then removes the
// owner. Script runs at several points in between, so the owner, the source and each piece are
// tested again before they are used further.
void BeBreakIntoPiecesInstance::breakAt(const z2dVector& contact)
{
   z2dSceneObject* source = getPieceSource();
   if (!source)
      return;
   auto* self = getOwner();
   // The script call may remove this behaviour; the owner is kept by id.
   const SimObjectPtr<z2dSceneObject> owner(self);
   const std::string ownerId = self->getIdText();
   Con::executeMethodArgs(this, 2, "setBehaviorCollisionCallback", "0");
   if (!owner)
      return;

   // A third of the owner's size on both axes: 30 by 60 gives pieces, and their masks, of 10 by
   // 20.
   const z2dVector pieceSize = self->getSize() / 3.0f;
   const F32 pieceSpeed = mImpactSpeed * PieceSpeedShare;
   MirnCamera* cam = GameBehavior::camera();
   // The throw is measured from the camera's horizontal, so it keeps its direction on screen when
   // the view is turned; without a camera the x axis serves.
   const z2dVector horizontal = cam ? cam->getHorizontalVector() : z2dVector(1.0f, 0.0f);
   const z2dVector centre(0.0f, 0.0f);
   // The source is looked up again each round because scripts run for the previous piece may have
   // deleted it. A count of 0 or less makes no pieces, but the owner is still removed below.
   for (S32 i = 0; i < mNumberOfPieces && getPieceSource(); i++)
   {
      z2dSceneObject* piece = getPieceSource()->cloneWithBehaviors();
      if (!piece)
         break;
      piece->setEnabled(true);
      // One point at (0, 0) replaces the collision shape that came with the clone, and the polygon
      // detection set next makes it the shape in use.
      piece->setCollisionPolyCustom(1, &centre);
      piece->getPhysics().setCollisionDetection(Z2DNames::DetectionPolygon);
      piece->setSize(pieceSize);
      piece->getPhysics().setImmovable(false);

      // A source that already has BeMoving passes it on to the clone, so a new instance is added
      // only when none is found; a second one would act on the same piece.
      BehaviorInstance* moving = piece->findBehavior(StringTable_insert("BeMoving"));
      if (!moving)
         moving = addBehaviorFromTemplate(piece, "BeMoving");
      if (moving)
      {
         setText(moving, "influencedByPlayer", "1");
         setText(moving, "collisionGroups", "moving collide");
         setText(moving, "density", "0.0001");
         // Called after the three fields are set, so that init can read them.
         Con::executeMethodArgs(moving, 2, "init", "0");
      }
      // The scripts above may have deleted the piece: it gets nothing more.
      if (piece->isRemoved())
         continue;

      // Group and position are written after init has run, so they override whatever that script
      // set.
      piece->setGroup(PieceGraphGroup);
      setText(piece, "lethalSpeed", "300");
      setText(piece, "cantSquashPlayer", "1");
      piece->setPosition(contact);
      setText(piece, "BaseVelocityAdaptionFactor", "0");
      // Makes the piece burst when it lands. The result is not needed: a piece that could not get
      // the behaviour still flies.
      addBehaviorFromTemplate(piece, "BeFragOnCollision");
      // Such a piece gets no mask and no velocity. If it is the source that has gone, the loop
      // condition ends the loop as well.
      if (piece->isRemoved() || !getPieceSource())
         continue;

      // A copy of the list: cloning and mounting may change the source's mounts.
      const std::vector<z2dSceneObject*> mountedOnSource(getPieceSource()->getMountedChildren().begin(),
                                                         getPieceSource()->getMountedChildren().end());
      // Only the first mounted object with BeMask is used: the break at the end of the body stops
      // the search even if cloning it failed.
      for (z2dSceneObject* mounted : mountedOnSource)
      {
         if (piece->isRemoved())
            break;
         if (!GameBehavior::hasBehavior(mounted, "BeMask"))
            continue;
         if (z2dSceneObject* mask = mounted->cloneWithBehaviors())
         {
            mask->setEnabled(true);
            // Only a static sprite has a frame to choose; other kinds of mask keep what they were
            // cloned with.
            if (auto* sprite = dynamic_cast<z2dStaticSprite*>(mask))
               sprite->setFrame(U32(GameMath::randomInt(0, 3)));
            mask->setLayer(1);
            mask->setSize(pieceSize);
            // This script runs before the mount, so the test below can still leave out a mask or
            // piece that it deleted.
            if (BehaviorInstance* maskBehavior = mask->findBehavior(StringTable_insert("BeMask")))
               Con::executeMethodArgs(maskBehavior, 1, "cloneTexture");
            if (!mask->isRemoved() && !piece->isRemoved())
            {
               // With a zero offset and the same size as the piece, the mask covers it exactly.
               mask->mountByOffset(piece, z2dVector(0.0f, 0.0f), 0.0f, true, true, true, true);
               mask->updateSpatialConfig(true);
            }
         }
         break;
      }

      // Turning the horizontal by 30 to 150 degrees spreads the pieces in a fan around the
      // perpendicular, at 90, and keeps each at least 30 degrees off the horizontal. An impact
      // speed of 100 gives each a speed of 60.
      z2dVector direction = horizontal;
      direction.rotateReverse(F32(GameMath::randomInt(30, 150)));
      piece->getPhysics().setLinearVelocity(direction * pieceSpeed);
      piece->getPhysics().setAngularVelocity(F32(GameMath::randomInt(-300, 300)));
   }

   // Played once for the whole break and while the owner still exists, as it is passed in; the
   // test after it covers an owner deleted by the call.
   GameBehavior::playGameEventSound(owner, "StoneSmash");
   if (!owner)
      return;
   // Stopped, taken out of collisions and hidden before the delete, so that the object neither
   // shows nor hits anything if its deletion takes effect later.
   owner->getPhysics().setAtRest();
   owner->setCollisionSuppress(true);
   owner->setVisible(false);
   owner->safeDelete();
}

//------------------------------------------------------------------------------
// Burst on landing

BeFragOnCollisionInstance::BeFragOnCollisionInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mEffectFile("game/data/particles/stoneBreak.eff")
{
}

BeFragOnCollisionInstance::~BeFragOnCollisionInstance() { mEffect = nullptr; }

void BeFragOnCollisionInstance::declareFields()
{
   Parent::declareFields();
   addRefField<BeFragOnCollisionInstance, &BeFragOnCollisionInstance::mEffect>(
       "effect", Offset(mEffect, BeFragOnCollisionInstance));
}

bool BeFragOnCollisionInstance::handleCollision(z2dCollisionStatus* collision)
{
   // Only a fall onto an object with BeCollide bursts the piece. A vertical component of 0 or
   // less, rising or level flight, leaves it whole, so a piece can touch such an object on its way
   // up.
   auto* self = getOwner();
   if (!self || !collision || !GameBehavior::hasBehavior(collision->destinationObject, "BeCollide") ||
       self->getLinearVelocity().verticalComponent() <= 0.0f)
      return true;

   // Copied before the delete below, because the effect is placed with them after the piece may be
   // gone.
   const z2dVector size = self->getSize();
   const z2dVector position = self->getPosition();
   const SimObjectPtr<BeFragOnCollisionInstance> alive(this);
   // Switched off before anything else, so that further contacts of this piece do not start a
   // second burst.
   GameBehavior::setBehaviorCollisionCallback(this, false);
   self->safeDelete();
   if (!alive)
      return true;
   // The effect field is read only after this script has run, so an effect that it stores there is
   // the one played.
   Con::executeMethodArgs(this, 1, "createParticle");
   if (!alive)
      return true;

   auto* effect = dynamic_cast<z2dParticleEffect*>(mEffect.get());
   if (!effect)
      return true;
   MirnCamera* cam = GameBehavior::camera();
   // The opposite of the camera's rotation keeps the burst upright on screen: a camera at 90 gives
   // -90. The emitter's force angle gets the same value.
   const F32 turn = cam ? -cam->getCurrentRotation() : 0.0f;
   // Loading comes first, since the settings below and the emitter looked up further down belong
   // to the loaded effect.
   effect->loadEffect(mEffectFile.c_str());
   effect->setEffectCollisionStatus(false);
   effect->setEffectLifeMode(KillLifeMode, BurstLifetime);
   effect->setSize(size);
   effect->setPosition(position);
   effect->setRotation(turn);
   if (LayerData* record = gScriptGlobals ? gScriptGlobals->getLayerDataAt(RippedEdgeLayerIndex) : nullptr)
      effect->setLayer(U32(record->layer + 1));
   // The count is tested first so that emitter 0 is not asked of an effect without emitters; only
   // this first one gets the angle.
   if (z2dParticleEmitter* emitter = effect->getEmitterCount() ? effect->getEmitter(0) : nullptr)
      emitter->setFixedForceAngle(turn);
   effect->playEffect(true);
   return true;
}

//------------------------------------------------------------------------------
// Reactive breaking

BeReactiveBreakingInstance::BeReactiveBreakingInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mCriticalWeight(1.5f), mCriticalSpeed(100.0f), mBeginShakeFactor(0.2f), mTimeToShake(1.0f),
      mShakeOffset(2.0f), mPlayerMustStandOn(false), mShakeAudioProfile(StringTable_insert("")), mAutoPlay(true),
      mCriticalMix(0.0f), mIsCheckingForPlayerDeath(false)
{
}

BeReactiveBreakingInstance::~BeReactiveBreakingInstance() { mShaker = nullptr; }

void BeReactiveBreakingInstance::declareFields()
{
   Parent::declareFields();
   addField("criticalWeight", TypeF32, Offset(mCriticalWeight, BeReactiveBreakingInstance));
   addField("criticalSpeed", TypeF32, Offset(mCriticalSpeed, BeReactiveBreakingInstance));
   addField("beginShakeFactor", TypeF32, Offset(mBeginShakeFactor, BeReactiveBreakingInstance));
   addField("timeToShake", TypeF32, Offset(mTimeToShake, BeReactiveBreakingInstance));
   addField("shakeOffset", TypeF32, Offset(mShakeOffset, BeReactiveBreakingInstance));
   addField("playerMustStandOn", TypeBool, Offset(mPlayerMustStandOn, BeReactiveBreakingInstance));
   addField("shakeAudioProfile", TypeString, Offset(mShakeAudioProfile, BeReactiveBreakingInstance));
   addField("autoPlay", TypeBool, Offset(mAutoPlay, BeReactiveBreakingInstance));
   // The handler compares hits with this field. It starts at 0, so until it is set a hit of any
   // strength above 0 counts as hard.
   addField("criticalMix", TypeF32, Offset(mCriticalMix, BeReactiveBreakingInstance));
   // The handler sets this to true and does not reset it; as a field it can be reset from script.
   // While it is true, medium hits start no shaking.
   addField("isCheckingForPlayerDeath", TypeBool, Offset(mIsCheckingForPlayerDeath, BeReactiveBreakingInstance));
   addRefField<BeReactiveBreakingInstance, &BeReactiveBreakingInstance::mShaker>(
       "shaker", Offset(mShaker, BeReactiveBreakingInstance));
}

void BeReactiveBreakingInstance::onRemove()
{
   deleteOwned(mShaker);
   Parent::onRemove();
}

// Sorts a hit by its strength: above criticalMix it is hard, above beginShakeFactor times
// criticalMix it is medium, and below that nothing happens. With a criticalMix of 150 and a factor
// of 0.2, a strength over 150 is hard and one over 30 up to 150 shakes.
bool BeReactiveBreakingInstance::handleCollisionReceive(z2dCollisionStatus* collision)
{
   auto* self = getOwner();
   z2dSceneObject* hitter = collision ? collision->destinationObject : nullptr;
   if (!self || !hitter)
      return true;
   const bool quarried = GameBehavior::readBool(GameFields::text(self, "quarriedOut"));
   const std::string hitterId = hitter->getIdText();
   const bool isPlayer = GameBehavior::readBool(Con::executeFunctionArgs(2, "isPlayer", hitterId.c_str()));
   // The scripts called from here on may delete this behaviour, its owner or
   // the hitter: what follows a call is done only while all are there.
   const auto gone = [&] { return isRemoved() || self->isRemoved() || hitter->isRemoved(); };
   if (gone())
      return true;
   if (GameBehavior::hasBehavior(hitter, "BeCollide") || quarried || GameBehavior::hasBehavior(self, "BeMoving") ||
       GameBehavior::hasBehavior(hitter, "BePartOfPlayer") || (mPlayerMustStandOn && !isPlayer))
      return true;

   const z2dVector n = collision->collisionNormal;
   const F32 speed = GameMath::impactSpeed(hitter->getLinearVelocity(), n);
   const F32 mass = hitter->getPhysics().getMass();
   // The player's mass counts in full, that of others by its root. At speed 50 and mass 4 the
   // player reaches 200, another object 100; below a mass of 1 the root favours the other object.
   const F32 strength = isPlayer ? speed * mass : speed * std::sqrt(mass);
   const bool shaking = GameBehavior::readBool(GameFields::text(mShaker.get(), "isShaking"));
   const std::string selfId = getIdText();

   if (strength > mCriticalMix)
   {
      if (isPlayer)
      {
         char command[90];
         // For a unit normal each number takes at most 9 characters, so the text needs 39 of the
         // 90 bytes and its end mark.
         platformSprintf(command, sizeof(command), "checkPlayerDeath, \"%f %f\"", double(n.x), double(n.y));
         // The id is that of this behaviour, not of its owner, so the delayed command is addressed
         // to the behaviour.
         Con::executeFunctionArgs(3, "callNextFrame", selfId.c_str(), command);
         mIsCheckingForPlayerDeath = true;
      }
      else
      {
         // A running shake is stopped before the quarrying, and that script may delete the
         // objects, hence the test before the next call.
         if (shaking && mShaker)
            Con::executeMethodArgs(mShaker.get(), 1, "stop");
         if (!gone())
            Con::executeMethodArgs(this, 1, "behaviorQuarry");
      }
   }
   else if (strength > mBeginShakeFactor * mCriticalMix && !shaking && !mIsCheckingForPlayerDeath)
   {
      // A speed limit of 0 or less would divide by zero: any hit then shakes fully.
      const F32 f = mCriticalSpeed > 0.0f ? std::min(speed, mCriticalSpeed) / mCriticalSpeed : 1.0f;
      // The offset points against the normal and grows with speed up to the limit. Speed 50 of 100
      // with a shakeOffset of 2 gives an offset of length 1; speed 300 gives 2, no more.
      const F32 k = -f * mShakeOffset;
      char offset[96];
      platformSprintf(offset, sizeof(offset), "%f %f", double(n.x * k), double(n.y * k));
      const std::string ownerId = self->getIdText();
      if (SimObject* shaker = mShaker.get())
      {
         Con::executeMethodArgs(shaker, 5, "init", ownerId.c_str(), Con::formatFloatArg(mTimeToShake), offset,
                                "INV_LONGSINC");
         // The shaker is read again because init may have deleted it; start must follow init,
         // which hands over the owner, the time and the offset.
         if (mShaker && !gone())
            Con::executeMethodArgs(mShaker.get(), 1, "start");
      }
      // Outside the shaker's block, so the sound is played even when there is no shaker.
      if (!gone())
         GameBehavior::playDistanceEventSound(self, "StoneShake", "0.4");
   }
   return true;
}
