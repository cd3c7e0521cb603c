// Draw order within layers: moving an object's draw-order serial among the
// objects of its layer (and through the layers), keeping the scene's set
// members in the same order so that a scene written as script lists its
// objects in drawing order.
#include <algorithm>
#include <vector>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace
{
// The position in this table is the command's value: getDrawOrderCommand returns the index, so the
// names must stay in the order of the DrawOrder constants, one for each value below
// DrawOrderInvalid.
const char* const commandNames[] = {"FRONT", "BACK", "FORWARD", "BACKWARD"};
} // namespace

// Ignores case; a null or unknown name gives DrawOrderInvalid.
S32 z2dSceneGraph::getDrawOrderCommand(const char* name)
{
   for (S32 i = 0; i < DrawOrderInvalid; i++)
      if (name && platformStricmp(name, commandNames[i]) == 0)
         return i;
   return DrawOrderInvalid;
}

// Serials are only passed around among the layer's objects, so no new value is made and other
// layers are untouched. False means nothing moved, which setSceneDrawOrder takes as its cue to go
// on to another layer.
bool z2dSceneGraph::setLayerDrawOrder(z2dSceneObject* object, S32 command)
{
   // An object of another scene would be missing from the list collected below, and its index
   // would then lie past the end.
   if (!object || object->getSceneGraph() != this)
   {
      Con::printWarning("z2dSceneGraph::setLayerDrawOrder - Selected object is not in specified scene! '%s'.",
                        object ? object->getIdText() : "0");
      return false;
   }
   if (mSceneObjectCount == 1)
      return false;

   // The layer's objects in drawing order.
   std::vector<z2dSceneObject*> layer;
   for (z2dSceneObject* member = getFirstSceneObject(); member; member = getNextSceneObject(member))
      if (member->getLayer() == object->getLayer())
         layer.push_back(member);
   // Objects with equal serials keep their order in the set.
   std::stable_sort(layer.begin(), layer.end(),
                    [](const z2dSceneObject* a, const z2dSceneObject* b)
                    { return a->getDrawOrderSerial() < b->getDrawOrderSerial(); });
   const size_t n = layer.size();
   const size_t i = size_t(std::find(layer.begin(), layer.end(), object) - layer.begin());
   const size_t lastPlace = n - 1;

   switch (command)
   {
   case DrawOrderFront:
   {
      if (i == lastPlace)
         return false;
      const S32 highest = layer[lastPlace]->getDrawOrderSerial();
      // Each object above takes the serial of the one below it, from the top down so that every
      // read still finds an old value. With serials A=3, B=5, C=9, bringing A to the front gives
      // C=5, B=3, A=9.
      for (size_t k = lastPlace; k > i; k--)
         layer[k]->setDrawOrderSerial(layer[k - 1]->getDrawOrderSerial());
      object->setDrawOrderSerial(highest);
      reOrder(object, nullptr);
      return true;
   }
   case DrawOrderBack:
   {
      if (i == 0)
         return false;
      const S32 lowest = layer[0]->getDrawOrderSerial();
      // The mirror of the front case: it runs upward, because each object takes the old serial of
      // the one above it.
      for (size_t k = 0; k < i; k++)
         layer[k]->setDrawOrderSerial(layer[k + 1]->getDrawOrderSerial());
      object->setDrawOrderSerial(lowest);
      // The target is the first member of the whole set, not of the layer.
      if (size())
         reOrder(object, *begin());
      return true;
   }
   case DrawOrderForward:
   {
      if (i == lastPlace)
         return false;
      z2dSceneObject* next = layer[i + 1];
      const S32 serial = object->getDrawOrderSerial();
      object->setDrawOrderSerial(next->getDrawOrderSerial());
      next->setDrawOrderSerial(serial);
      // After the swap the object belongs behind its old neighbour in the list, so it goes before
      // the one after that, or to the end if the neighbour was last.
      reOrder(object, i + 1 == lastPlace ? nullptr : layer[i + 2]);
      return true;
   }
   case DrawOrderBackward:
   {
      if (i == 0)
         return false;
      z2dSceneObject* previous = layer[i - 1];
      const S32 serial = object->getDrawOrderSerial();
      object->setDrawOrderSerial(previous->getDrawOrderSerial());
      previous->setDrawOrderSerial(serial);
      reOrder(object, previous);
      return true;
   }
   default:
      return true;
   }
}

bool z2dSceneGraph::setSceneDrawOrder(z2dSceneObject* object, S32 command)
{
   if (!object || object->getSceneGraph() != this)
   {
      Con::printWarning("z2dSceneGraph::setSceneDrawOrder - Selected object is not in specified scene! '%s'.",
                        object ? object->getIdText() : "0");
      return false;
   }
   const S32 frontLayer = 0;
   const S32 backLayer = S32(Z2D::LayerCount) - 1;
   switch (command)
   {
   case DrawOrderFront:
   case DrawOrderBack:
   {
      // The layer has to change first, since setLayerDrawOrder collects the objects of the layer
      // the object is in at that moment.
      const S32 target = command == DrawOrderFront ? frontLayer : backLayer;
      bool changed = false;
      if (object->getLayer() != target)
      {
         object->setLayer(U32(target));
         changed = true;
      }
      // The call stands first so that it runs even after a layer change; it returns false if the
      // object already has the right place there, and the layer change still counts.
      return setLayerDrawOrder(object, command) || changed;
   }
   case DrawOrderForward:
   {
      // Through empty layers, and into the next occupied one just in front of
      // its backmost object.
      bool changed = false;
      // Each pass either returns or lowers the layer by one, so layer 0 ends the loop. Say the
      // object is last in layer 5, layer 4 is empty and layer 3 holds X, Y: it passes through 4,
      // is put behind X in 3, and the next pass swaps it with X, giving X, object, Y.
      for (;;)
      {
         if (setLayerDrawOrder(object, DrawOrderForward))
            return true;
         if (object->getLayer() == frontLayer)
            return changed;
         object->setLayer(U32(object->getLayer() - 1));
         changed = true;
         setLayerDrawOrder(object, DrawOrderBack);
      }
   }
   case DrawOrderBackward:
   {
      bool changed = false;
      for (;;)
      {
         if (setLayerDrawOrder(object, DrawOrderBackward))
            return true;
         if (object->getLayer() == backLayer)
            return changed;
         object->setLayer(U32(object->getLayer() + 1));
         changed = true;
         // Entering at the front lets the next pass step back once, so the object ends just behind
         // the frontmost one of an occupied layer.
         setLayerDrawOrder(object, DrawOrderFront);
      }
   }
   default:
      return false;
   }
}

namespace
{
/// The scene object and command of a draw-order method, with its warnings.
bool readDrawOrderArguments(const char* method, const char* objectText, const char* commandText,
                            z2dSceneObject*& object, S32& command)
{
   // The cast also gives null for an object of another class, so both cases share one warning.
   // Scene membership is left to the called method.
   object = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(objectText));
   if (!object)
   {
      Con::printWarning("z2dSceneGraph::%s - Couldn't find/Invalid object '%s'.", method, objectText);
      return false;
   }
   command = z2dSceneGraph::getDrawOrderCommand(commandText);
   if (command == z2dSceneGraph::DrawOrderInvalid)
   {
      Con::printWarning("z2dSceneGraph::%s - Invalid Draw-Order Command! '%s'.", method, commandText);
      return false;
   }
   return true;
}
} // namespace

ConsoleMethod(z2dSceneGraph, setLayerDrawOrder, bool, 4, 4,
              "(object, command) Moves the object FRONT, BACK, FORWARD or BACKWARD within its layer.")
{
   // Named target because object is already the scene graph the method was called on.
   z2dSceneObject* target = nullptr;
   S32 command = 0;
   if (!readDrawOrderArguments("setLayerDrawOrder", argv[2], argv[3], target, command))
      return false;
   return object->setLayerDrawOrder(target, command);
}

ConsoleMethod(z2dSceneGraph, setSceneDrawOrder, bool, 4, 4,
              "(object, command) Moves the object FRONT, BACK, FORWARD or BACKWARD through the layers.")
{
   z2dSceneObject* target = nullptr;
   S32 command = 0;
   if (!readDrawOrderArguments("setSceneDrawOrder", argv[2], argv[3], target, command))
      return false;
   return object->setSceneDrawOrder(target, command);
}
