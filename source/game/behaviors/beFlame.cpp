// The flame behaviours. Flames are read through their fields isFixed and
// pivot; their pivots turn with the object that carries them.
#include "game/behaviors/beFlame.h"

#include <string>
#include <vector>

#include "Z2D/physics/z2dCollisionStatus.h"
#include "console/consoleTypes.h"
#include "game/gameFields.h"
#include "game/mirnCamera.h"
#include "game/mirnPlayer.h"
#include "game/spawnPosition.h"
#include "platform/platform.h"
#include "sim/simBase.h"
#include "sim/simSet.h"

IMPLEMENT_GAME_BEHAVIOR(BeFlameable);
IMPLEMENT_GAME_BEHAVIOR(BeFlameController);

namespace
{
bool isFixed(Flame* flame) { return GameBehavior::readBool(GameFields::text(flame, "isFixed")); }

// The field holds text that names the pivot; an unknown name or an object that is not a scene
// object gives null, which callers must test.
z2dSceneObject* pivotOf(Flame* flame)
{
   return dynamic_cast<z2dSceneObject*>(GameBehavior::lookupObject(GameFields::text(flame, "pivot")));
}

/// The set's flames, taken before any of them is changed.
std::vector<SimObjectPtr<Flame>> flamesOf(SimSet* set)
{
   // Other kinds of object in the set are left out, and no set gives an empty list. The entries
   // are object pointers that can turn null while a caller loops, so each is tested again at its
   // turn.
   std::vector<SimObjectPtr<Flame>> flames;
   if (set)
      for (U32 i = 0; i < set->size(); i++)
         if (auto* flame = dynamic_cast<Flame*>(set->at(i)))
            flames.emplace_back(flame);
   return flames;
}

} // namespace

//------------------------------------------------------------------------------
// Controller

BeFlameControllerInstance::BeFlameControllerInstance(BehaviorTemplate* fromTemplate) : Parent(fromTemplate) {}

BeFlameControllerInstance::~BeFlameControllerInstance() { mVisibleFlames = nullptr; }

void BeFlameControllerInstance::declareFields()
{
   Parent::declareFields();
   addField("visibleFlames", TypeRealSimObjectPtr, Offset(mVisibleFlames, BeFlameControllerInstance));
}

// The field is open to script and may hold any object, so anything but a set counts as none;
// adding and removing then do nothing.
SimSet* BeFlameControllerInstance::getVisibleFlames() const { return dynamic_cast<SimSet*>(mVisibleFlames.get()); }

void BeFlameControllerInstance::addFlame(Flame* flame)
{
   if (SimSet* visible = getVisibleFlames(); visible && flame)
      visible->addObject(flame);
}

void BeFlameControllerInstance::removeFlame(Flame* flame)
{
   if (SimSet* visible = getVisibleFlames(); visible && flame)
      visible->removeObject(flame);
}

void BeFlameControllerInstance::onUpdateTick20()
{
   auto* self = getOwner();
   if (!self)
      return;
   // Copied on each tick, zero included, so the pivots turn with the owner and also stop with it.
   const F32 w = self->getAngularVelocity();
   for (const SimObjectPtr<Flame>& flame : flamesOf(getVisibleFlames()))
      if (z2dSceneObject* pivot = flame ? pivotOf(flame.get()) : nullptr)
         pivot->getPhysics().setAngularVelocity(w);
}

//------------------------------------------------------------------------------
// Flameable

BeFlameableInstance::BeFlameableInstance(BehaviorTemplate* fromTemplate) : Parent(fromTemplate) {}

BeFlameableInstance::~BeFlameableInstance()
{
   mAllFlames = nullptr;
   mController = nullptr;
}

void BeFlameableInstance::declareFields()
{
   Parent::declareFields();
   addField("allFlames", TypeRealSimObjectPtr, Offset(mAllFlames, BeFlameableInstance));
   addField("controller", TypeRealSimObjectPtr, Offset(mController, BeFlameableInstance));
}

SimSet* BeFlameableInstance::getAllFlames() const { return dynamic_cast<SimSet*>(mAllFlames.get()); }
BeFlameControllerInstance* BeFlameableInstance::getController() const
{
   return dynamic_cast<BeFlameControllerInstance*>(mController.get());
}

bool BeFlameableInstance::handleCollision(z2dCollisionStatus* collision)
{
   // During a camera rotation the contact is dropped before sending is switched off, so a later
   // contact can still ignite the object.
   MirnCamera* cam = GameBehavior::camera();
   if ((cam && cam->getIsRotating()) || !collision)
      return true;
   // Sending stops before the script is called, so that the same object does not go on igniting
   // with every further contact.
   if (auto* self = getOwner())
      self->setCollisionActiveSend(false);
   // Only the first contact point is passed on. A float printed with %g takes at most 12
   // characters, so two and a space fit easily in 64 bytes.
   const z2dVector& contact = collision->sourceContacts[0];
   char text[64];
   platformSprintf(text, sizeof(text), "%g %g", double(contact.x), double(contact.y));
   Con::executeMethodArgs(this, 2, "inflame", text);
   return true;
}

bool BeFlameableInstance::handleCollisionReceive(z2dCollisionStatus*)
{
   // The player is looked up rather than taken from the collision status, which is not read here.
   if (MirnPlayer* player = GameBehavior::player())
      Con::executeMethodArgs(player, 1, "dieBurning");
   return true;
}

// Sets each flame that is not fixed upright, lets it collide and hands it to the controller, whose
// tick turns its pivot from then on.
void BeFlameableInstance::addFlamesToController()
{
   if (!getAllFlames() || !getController())
      return;
   MirnCamera* cam = GameBehavior::camera();
   // Cancels the camera's rotation: with the camera at 90 the pivots start at -90.
   const F32 turn = cam ? -cam->getCurrentRotation() : 0.0f;
   for (const SimObjectPtr<Flame>& flame : flamesOf(getAllFlames()))
   {
      if (!flame || isFixed(flame.get()))
         continue;
      if (z2dSceneObject* pivot = pivotOf(flame.get()))
         pivot->setRotation(turn);
      flame->setCollisionSuppress(false);
      // Fetched again for each flame, so that a controller that goes away during the loop is not
      // used.
      if (BeFlameControllerInstance* controller = getController())
         controller->addFlame(flame.get());
   }
}

// Undoes addFlamesToController for the same flames; fixed ones are passed over in both, so their
// collisions and pivots stay as they are.
void BeFlameableInstance::removeFlamesFromController()
{
   if (!getAllFlames() || !getController())
      return;
   for (const SimObjectPtr<Flame>& flame : flamesOf(getAllFlames()))
   {
      if (!flame || isFixed(flame.get()))
         continue;
      // The controller's tick reaches only flames in its set, so a pivot taken out while turning
      // would keep its last velocity without this.
      if (z2dSceneObject* pivot = pivotOf(flame.get()))
         pivot->getPhysics().setAngularVelocity(0.0f);
      flame->setCollisionSuppress(true);
      if (BeFlameControllerInstance* controller = getController())
         controller->removeFlame(flame.get());
   }
}

//------------------------------------------------------------------------------
// Script methods

namespace
{
/// The flame a method argument names; null after the method's warning.
Flame* flameArgument(const char* text, const char* warning)
{
   // An unknown name and an object of another class both end in the warning, whose text must hold
   // one %s for the argument.
   auto* flame = dynamic_cast<Flame*>(GameBehavior::lookupObject(text));
   if (!flame)
      Con::printWarning(warning, text);
   return flame;
}
} // namespace

GameBehaviorMethod(BeFlameable, addFlamesToController, void, 2, 2) { object->addFlamesToController(); }
GameBehaviorMethod(BeFlameable, removeFlamesFromController, void, 2, 2) { object->removeFlamesFromController(); }

GameBehaviorMethod(BeFlameController, onUpdateTick20, void, 2, 2) { object->onUpdateTick20(); }
// The first two arguments are the method name and the object, so the count of 3 leaves one of its
// own, argv[2].
GameBehaviorMethod(BeFlameController, addFlame, void, 3, 3)
{
   if (Flame* flame = flameArgument(argv[2], "FlameController: couldn't find flame %s to add"))
      object->addFlame(flame);
}
GameBehaviorMethod(BeFlameController, removeFlame, void, 3, 3)
{
   if (Flame* flame = flameArgument(argv[2], "FlameController: couldn't find flame %s to remove"))
      object->removeFlame(flame);
}
