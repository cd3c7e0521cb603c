// Script methods of the scene object for collision: its part in collisions,
// masks, callbacks, collision shapes, searches, world limits and collision
// materials.
#include <string>

#include "Z2D/physics/z2dCollisionMaterialDatablock.h"
#include "Z2D/base/z2dNameTables.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dScriptArgs.h"
#include "console/consoleRegistration.h"
#include "sim/simBase.h"

namespace
{
/// The mask of the numbers the arguments name (see numberListArgument); a
/// number outside 0 to 31 is skipped with the message. An empty first
/// argument gives the empty mask.
U32 maskArgument(S32 argc, const char** argv, const char* invalidMessage)
{
   // Ends here before the list is read, so an empty string clears the mask without a warning.
   if (!stringWordCount(argv[2]))
      return 0;
   U32 mask = 0;
   for (S32 number : Z2DScript::numberListArgument(argc, argv, 2))
   {
      // The sign is tested while the number is still an S32; after the cast to U32 a -1 would be a
      // huge bit number.
      if (number < 0 || number > 31)
         Con::printWarning(invalidMessage, number);
      else
         mask |= Z2D::maskBit(U32(number));
   }
   // A repeated number sets the same bit again and changes nothing: 0, 3, 3 gives bits 0 and 3,
   // the value 9. If every number was skipped, the result is 0, the same as for an empty argument.
   return mask;
}

/// The numbers of the set bits, rising, one blank between them.
const char* formatMaskNumbers(U32 mask)
{
   std::string text;
   for (U32 bit = 0; bit < 32; bit++)
   {
      if (!(mask & Z2D::maskBit(bit)))
         continue;
      // The blank goes before every number but the first, so none trails: the mask 5 gives "0 2",
      // and the mask 0 gives an empty string.
      if (!text.empty())
         text += ' ';
      text += std::to_string(bit);
   }
   // The text is a local string, so its characters must be copied out before it is destroyed on
   // return.
   return Con::copyToReturnBuffer(text.c_str());
}

const char* formatFlagPair(bool a, bool b) { return Con::formatToReturnBuffer("%d %d", S32(a), S32(b)); }
} // namespace

//------------------------------------------------------------------------------
// Collision switches, masks and callbacks

ConsoleMethod(z2dSceneObject, setCollisionActive, void, 4, 4, "")
{
   object->setCollisionActive(platformAtob(argv[2]), platformAtob(argv[3]));
}

ConsoleMethod(z2dSceneObject, setCollisionActiveSend, void, 3, 3, "")
{
   object->setCollisionActiveSend(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, setCollisionActiveReceive, void, 3, 3, "")
{
   object->setCollisionActiveReceive(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getCollisionActive, const char*, 2, 2, "")
{
   // Send comes first, receive second: "1 0" is an object that sends but does not receive.
   return formatFlagPair(object->isCollisionActiveSend(), object->isCollisionActiveReceive());
}

ConsoleMethod(z2dSceneObject, getCollisionActiveSend, bool, 2, 2, "") { return object->isCollisionActiveSend(); }

ConsoleMethod(z2dSceneObject, getCollisionActiveReceive, bool, 2, 2, "") { return object->isCollisionActiveReceive(); }

ConsoleMethod(z2dSceneObject, setCollisionPhysics, void, 4, 4, "")
{
   object->setCollisionPhysics(platformAtob(argv[2]), platformAtob(argv[3]));
}

ConsoleMethod(z2dSceneObject, setCollisionPhysicsSend, void, 3, 3, "")
{
   // The object's setter takes both flags at once, so the receive flag is read back and passed in
   // unchanged. Passing a constant here would overwrite it.
   object->setCollisionPhysics(platformAtob(argv[2]), object->getCollisionPhysicsReceiveFlag());
}

ConsoleMethod(z2dSceneObject, setCollisionPhysicsReceive, void, 3, 3, "")
{
   // The mirror of the send case: the send flag is carried over and only receive changes.
   object->setCollisionPhysics(object->getCollisionPhysicsSendFlag(), platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getCollisionPhysics, const char*, 2, 2, "")
{
   // Reads the is... accessors, while the one-sided setters above carry over the values of the
   // ...Flag accessors.
   return formatFlagPair(object->isCollisionPhysicsSend(), object->isCollisionPhysicsReceive());
}

ConsoleMethod(z2dSceneObject, getCollisionPhysicsSend, bool, 2, 2, "") { return object->isCollisionPhysicsSend(); }

ConsoleMethod(z2dSceneObject, getCollisionPhysicsReceive, bool, 2, 2, "")
{
   return object->isCollisionPhysicsReceive();
}

ConsoleMethod(z2dSceneObject, setCollisionMasks, void, 3, 4, "")
{
   // Takes raw bit masks, unlike setCollisionGroups(), which takes bit numbers: 5 here means bits
   // 0 and 2, there it means bit 5. Leaving out the layers selects all layers rather than keeping
   // the present ones.
   object->setCollisionMasks(U32(platformAtoi(argv[2])), argc > 3 ? U32(platformAtoi(argv[3])) : Z2D::AllMask);
}

ConsoleMethod(z2dSceneObject, getCollisionMasks, const char*, 2, 2, "")
{
   // The masks are printed as signed numbers, so one with bit 31 set comes out negative and a full
   // mask reads -1. Passing -1 back to setCollisionMasks() casts it to the same 32 bits.
   return Con::formatToReturnBuffer("%d %d", S32(object->getCollisionGroups()), S32(object->getCollisionLayers()));
}

ConsoleMethod(z2dSceneObject, setCollisionAgainst, void, 3, 4, "")
{
   // The cast gives null for an object of another class as well as for a name that finds nothing,
   // so one test covers both.
   z2dSceneObject* other = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(argv[2]));
   if (!other)
   {
      Con::printWarning("z2dSceneObject::setCollisionAgainst() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   // The group and layer masks the other object itself carries become the masks this one collides
   // with. Only this object changes; the other's collision masks are left alone.
   U32 groups = other->getGroupMask();
   U32 layers = other->getLayerMask();
   // Without the optional flag the masks are merged with the present ones; with it they replace
   // them. If this object collides with groups 4 and the other carries 2, the result is 6 when
   // merged and 2 when replaced.
   if (!Z2DScript::flagArgument(argc, argv, 3, false))
   {
      groups |= object->getCollisionGroups();
      layers |= object->getCollisionLayers();
   }
   object->setCollisionMasks(groups, layers);
}

// The limit of 34 is the two leading entries plus one argument for each of the 32 groups.
ConsoleMethod(z2dSceneObject, setCollisionGroups, void, 3, 34, "")
{
   // The groups named replace the old set instead of adding to it. The layers are passed back as
   // they are, since the setter always writes both masks.
   object->setCollisionMasks(
       maskArgument(argc, argv, "z2dSceneObject::setCollisionGroups() - Invalid group specified (%d); skipped!"),
       object->getCollisionLayers());
}

ConsoleMethod(z2dSceneObject, setCollisionLayers, void, 3, 34, "")
{
   // Here the groups are the half carried over, and the layers named replace the old set.
   object->setCollisionMasks(
       object->getCollisionGroups(),
       maskArgument(argc, argv, "z2dSceneObject::setCollisionLayers() - Invalid layer specified (%d); skipped!"));
}

ConsoleMethod(z2dSceneObject, getCollisionGroups, const char*, 2, 2, "")
{
   // Gives bit numbers, where getCollisionMasks() gives the mask itself: the mask 6 reads "1 2"
   // here.
   return formatMaskNumbers(object->getCollisionGroups());
}

ConsoleMethod(z2dSceneObject, getCollisionLayers, const char*, 2, 2, "")
{
   return formatMaskNumbers(object->getCollisionLayers());
}

ConsoleMethod(z2dSceneObject, setCollisionCallback, void, 3, 3, "")
{
   object->setCollisionCallback(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getCollisionCallback, bool, 2, 2, "") { return object->getCollisionCallback(); }

ConsoleMethod(z2dSceneObject, setCollisionSuppress, void, 3, 3, "")
{
   object->setCollisionSuppress(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getCollisionSuppress, bool, 2, 2, "") { return object->getCollisionSuppress(); }

ConsoleMethod(z2dSceneObject, setCollisionMaxIterations, void, 3, 3, "")
{
   object->getPhysics().setCollisionMaxIterations(U32(platformAtoi(argv[2])));
}

ConsoleMethod(z2dSceneObject, getCollisionMaxIterations, S32, 2, 2, "")
{
   return S32(object->getPhysics().getCollisionMaxIterations());
}

//------------------------------------------------------------------------------
// Collision shape

ConsoleMethod(z2dSceneObject, setCollisionDetection, void, 3, 3, "")
{
   // Script knows the modes by name; the name tables translate here and back again in the getter,
   // while the physics holds the value.
   object->getPhysics().setCollisionDetection(Z2DNames::collisionDetectionFromName(argv[2]));
}

ConsoleMethod(z2dSceneObject, getCollisionDetection, const char*, 2, 2, "")
{
   return Z2DNames::collisionDetectionToName(object->getPhysics().getCollisionDetection());
}

ConsoleMethod(z2dSceneObject, setCollisionResponse, void, 3, 3, "")
{
   object->getPhysics().setCollisionResponse(Z2DNames::collisionResponseFromName(argv[2]));
}

ConsoleMethod(z2dSceneObject, getCollisionResponse, const char*, 2, 2, "")
{
   return Z2DNames::collisionResponseToName(object->getPhysics().getCollisionResponse());
}

ConsoleMethod(z2dSceneObject, setCollisionCircleSuperscribed, void, 3, 3, "")
{
   object->getPhysics().setCollisionCircleSuperscribed(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getCollisionCircleSuperscribed, bool, 2, 2, "")
{
   return object->getPhysics().getCollisionCircleSuperscribed();
}

ConsoleMethod(z2dSceneObject, setCollisionPolyScale, void, 3, 4, "")
{
   z2dVector scale;
   const U32 words = stringWordCount(argv[2]);
   // Three forms are taken: one argument "0.5 0.8" for both axes, one number used for both, or two
   // arguments with a number each. A pair followed by a further argument matches none of them and
   // is refused.
   if (words == 2 && argc == 3)
      scale = vector2FromWords(argv[2]);
   else if (words == 1)
   {
      scale.x = platformAtof(argv[2]);
      scale.y = argc > 3 ? platformAtof(argv[3]) : scale.x;
   }
   else
   {
      // Returns before any field is written, so the old scale stays.
      Con::printWarning("z2dSceneObject::setCollisionPolyScale() - Invalid number of parameters!");
      return;
   }
   // The field's setter holds the range tests and their messages.
   object->setFieldText(StringTable_insert("CollisionPolyScale"), nullptr,
                        Con::formatToReturnBuffer("%.9g %.9g", double(scale.x), double(scale.y)));
}

ConsoleMethod(z2dSceneObject, getCollisionPolyScale, const char*, 2, 2, "")
{
   return Z2DScript::formatVector(object->getPhysics().getCollisionPolyScale());
}

ConsoleMethod(z2dSceneObject, setCollisionCircleScale, void, 3, 3, "")
{
   // Goes through the field, as the polygon scale does, and not straight to the physics. The text
   // is handed over unparsed.
   object->setFieldText(StringTable_insert("CollisionCircleScale"), nullptr, argv[2]);
}

ConsoleMethod(z2dSceneObject, getCollisionCircleScale, F32, 2, 2, "")
{
   return object->getPhysics().getCollisionCircleScale();
}

ConsoleMethod(z2dSceneObject, setCollisionPolyPrimitive, void, 3, 3, "")
{
   // A negative count wraps to a very large U32 and is caught by the maximum test below; the cast
   // back to S32 makes the message show the number as it was given.
   const U32 edges = U32(platformAtoi(argv[2]));
   if (edges == 0)
      Con::printWarning("z2dSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).",
                        S32(edges));
   else if (edges > z2dPhysics::MaxPolygonPoints)
      Con::printWarning(
          "z2dSceneObject::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
          S32(edges), S32(z2dPhysics::MaxPolygonPoints));
   else
      object->getPhysics().setCollisionPolyPrimitive(edges);
}

// The limit of 67 is three leading entries plus 64 numbers, enough for 32 points with x and y as
// separate arguments.
ConsoleMethod(z2dSceneObject, setCollisionPolyCustom, void, 4, 67, "")
{
   const U32 count = U32(platformAtoi(argv[2]));
   // Tested before any arithmetic on the count, so that 2 * count in the checks below cannot wrap.
   if (count > z2dPhysics::MaxPolygonPoints)
   {
      Con::printWarning(
          "z2dSceneObject::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
          S32(count), S32(z2dPhysics::MaxPolygonPoints));
      return;
   }
   // The words in the first coordinate argument choose the form. A triangle may come as six
   // arguments of one number, three arguments of "x y", or one argument holding all six numbers.
   const U32 words = stringWordCount(argv[3]);
   if (count == 0 || words == 0)
   {
      Con::printWarning("z2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", 0);
      return;
   }
   Vector<z2dVector> points;
   if (words == 1)
   {
      // argc also counts the two leading entries and the point count, so three points need 3 + 6 =
      // 9.
      if (argc != S32(3 + 2 * count))
      {
         Con::printWarning(
             "z2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!", argc - 3,
             S32(2 * count));
         return;
      }
      // Point i is read from entries 3 + 2i and 4 + 2i, so point 2 uses argv[7] and argv[8].
      for (U32 i = 0; i < count; i++)
         points.push_back(z2dVector(platformAtof(argv[3 + 2 * i]), platformAtof(argv[4 + 2 * i])));
   }
   else if (words == 2)
   {
      if (argc != S32(3 + count))
      {
         Con::printWarning("z2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '%d'; expected '%d'!",
                           argc - 3, S32(count));
         return;
      }
      for (U32 i = 0; i < count; i++)
      {
         // Only the first vertex has been measured so far, so each one is checked before it is
         // read. The points gather in a local list, and a bad vertex halfway through leaves the
         // object's polygon untouched.
         if (stringWordCount(argv[3 + i]) != 2)
         {
            Con::printWarning("z2dSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '%d'", S32(i));
            return;
         }
         points.push_back(vector2FromWords(argv[3 + i]));
      }
   }
   else
   {
      // Reached with three words or more. An odd number of words always fails, since 2 * count is
      // even.
      if (words != 2 * count)
      {
         Con::printWarning(
             "z2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!", S32(words),
             S32(2 * count));
         return;
      }
      // The second argument of vector2FromWords() is a word index, so point 1 starts at word 2.
      for (U32 i = 0; i < count; i++)
         points.push_back(vector2FromWords(argv[3], 2 * i));
   }
   // Every path that gets here has filled the list with exactly count points, so the count and the
   // array agree. The array lives only until this method returns.
   object->setCollisionPolyCustom(count, points.address());
}

ConsoleMethod(z2dSceneObject, getCollisionPolyCount, S32, 2, 2, "")
{
   return S32(object->getPhysics().getCollisionPolyLocal().size());
}

ConsoleMethod(z2dSceneObject, getCollisionPoly, const char*, 2, 2, "")
{
   // Sized to the text, so that no vertex is ever cut off.
   std::string text;
   // Large enough for the longest pair: the largest F32 has 39 digits before the point, which with
   // sign, point and five decimals makes 46 characters. Two of them, two blanks and the terminator
   // take 95.
   char piece[96];
   for (const z2dVector& point : object->getPhysics().getCollisionPolyLocal())
   {
      // Each vertex ends in a blank, so the text has a trailing one; an empty polygon gives an
      // empty string.
      platformSprintf(piece, sizeof(piece), "%0.5f %0.5f ", double(point.x), double(point.y));
      text += piece;
   }
   return Con::copyToReturnBuffer(text.c_str());
}

//------------------------------------------------------------------------------
// World limits

ConsoleMethod(z2dSceneObject, setWorldLimit, void, 3, 8, "")
{
   const S32 mode = Z2DNames::worldLimitModeFromName(argv[2]);
   z2dVector min, max;
   bool callback = false;
   // These two modes need no bounds: any further arguments are ignored, and the object gets
   // default-built vectors and a false callback flag. An invalid mode draws no message here; it is
   // passed on to the object as it is.
   if (mode != Z2DNames::WorldLimitOff && mode != Z2DNames::WorldLimitInvalid)
   {
      if (argc == 3)
      {
         Con::printWarning("z2dSceneObject::setWorldLimit() - Must specify bounds with this limit mode!");
         return;
      }
      // Five entries can mean four bounds in one string plus the flag, or two pairs without it, so
      // the word count has to decide along with argc. Here "-50 -40 50 40" gives min (-50, -40)
      // and max (50, 40).
      if (stringWordCount(argv[3]) == 4 && (argc == 4 || argc == 5))
      {
         min = vector2FromWords(argv[3], 0);
         max = vector2FromWords(argv[3], 2);
         callback = Z2DScript::flagArgument(argc, argv, 4, false);
      }
      else if (argc >= 5 && argc <= 6 && stringWordCount(argv[3]) == 2 && stringWordCount(argv[4]) == 2)
      {
         // Two arguments of "x y", minimum first; the flag moves to entry 5.
         min = vector2FromWords(argv[3]);
         max = vector2FromWords(argv[4]);
         callback = Z2DScript::flagArgument(argc, argv, 5, false);
      }
      else if (argc == 7 || argc == 8)
      {
         // Four separate numbers in the order min x, min y, max x, max y; the flag moves to entry
         // 7.
         min = z2dVector(platformAtof(argv[3]), platformAtof(argv[4]));
         max = z2dVector(platformAtof(argv[5]), platformAtof(argv[6]));
         callback = Z2DScript::flagArgument(argc, argv, 7, false);
      }
      else
      {
         Con::printWarning("z2dSceneObject::setWorldLimit() - Invalid number of parameters!");
         return;
      }
   }
   object->setWorldLimit(mode, min, max, callback);
}

ConsoleMethod(z2dSceneObject, getWorldLimit, const char*, 2, 2, "")
{
   const z2dVector& min = object->getWorldLimitMin();
   const z2dVector& max = object->getWorldLimitMax();
   // Six words: mode name, min x, min y, max x, max y, and the callback as the word true or false
   // rather than 1 or 0.
   return Con::formatToReturnBuffer("%s %f %f %f %f %s", Z2DNames::worldLimitModeToName(object->getWorldLimitMode()),
                                    double(min.x), double(min.y), double(max.x), double(max.y),
                                    object->getWorldLimitCallback() ? "true" : "false");
}

//------------------------------------------------------------------------------
// Collision searches

ConsoleMethod(z2dSceneObject, castCollision, const char*, 3, 3, "")
{
   z2dCollisionStatus status;
   // An empty string tells the script that nothing was hit, so it must be tested before any words
   // are taken from the result.
   if (!object->castCollision(platformAtof(argv[2]), &status))
      return "";
   const z2dPhysics& physics = object->getPhysics();
   z2dVector at = physics.getPosition();
   // Moves the position forward to the moment of impact: from (10, 0) at velocity (20, 0), a time
   // of 0.25 gives (15, 0). With a time of zero or less the present position is reported.
   if (status.timeOfImpact > 0.0f)
      at = at + physics.getLinearVelocity() * status.timeOfImpact;
   // Six words: object id, time of impact, x and y of this object at impact, x and y of the
   // normal. The id is 0 when the status names no destination object.
   return Con::formatToReturnBuffer("%d %f %f %f %f %f",
                                    status.destinationObject ? S32(status.destinationObject->getId()) : 0,
                                    double(status.timeOfImpact), double(at.x), double(at.y),
                                    double(status.collisionNormal.x), double(status.collisionNormal.y));
}

ConsoleMethod(z2dSceneObject, castCollisionList, const char*, 3, 3, "")
{
   // The hits are left in the object's own status list, which the loop below then reads.
   object->castCollisionList(platformAtof(argv[2]));
   Z2DScript::IdList list("z2dSceneObject::castCollisionList() - Too many collisions to return to scripts!");
   // A status without a destination object still takes a place in the list, as 0. The loop stops
   // at the first id that add() refuses.
   for (const z2dCollisionStatus& status : object->getCollisionStatuses())
      if (!list.add(status.destinationObject ? S32(status.destinationObject->getId()) : 0))
         break;
   // Must follow the loop, which reads the statuses in place. It also runs after an early break,
   // so this search leaves none behind on the object.
   object->clearCollisionStatuses();
   return list.result();
}

ConsoleMethod(z2dSceneObject, setCollisionReceiveCallback, void, 3, 3, "")
{
   object->setCollisionReceiveCallback(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getCollisionReceiveCallback, bool, 2, 2, "")
{
   return object->getCollisionReceiveCallback();
}

ConsoleMethod(z2dSceneObject, getCollisionRadius, F32, 2, 2, "")
{
   return object->getPhysics().getCollisionCircleRadius();
}

ConsoleMethod(z2dSceneObject, setDefaultWorldLimit, void, 2, 2, "") { object->setDefaultWorldLimit(); }

ConsoleMethod(z2dSceneObject, getLastPickNormal, const char*, 2, 2, "")
{
   return Z2DScript::formatVector(object->getLastPickNormal());
}

ConsoleMethod(z2dSceneObject, setCollisionMaterial, void, 3, 3, "")
{
   // An empty name is passed over without a warning and leaves the present properties alone.
   if (!argv[2][0])
      return;
   z2dCollisionMaterialDatablock* material = dynamic_cast<z2dCollisionMaterialDatablock*>(Sim::lookupObject(argv[2]));
   // An unknown name and an object of another class both come out of the cast as null. The
   // material is dereferenced only once this test has passed.
   if (!z2dBaseDatablock::isUsable(material))
   {
      Con::printWarning("z2dSceneObject::setCollisionMaterial() - Invalid z2dCollisionMaterialDatablock datablock (%s)",
                        argv[2]);
      return;
   }
   object->setCollisionMaterial(*material);
}

// Copies the material's values into this object's fields and keeps no link to the datablock, so a
// later change to the datablock reaches the object only when the material is set again.
void z2dSceneObject::setCollisionMaterial(const z2dCollisionMaterialDatablock& material)
{
   // Through the fields, so that each value meets the range tests a script's
   // value would and a refused one leaves only that property as it was. With
   // automatic mass on, the density set after mass and inertia gives both.
   auto set = [this](const char* field, const char* text) { setFieldText(StringTable_insert(field), nullptr, text); };
   auto setNumber = [&set](const char* field, F32 value)
   {
      char text[32];
      // Nine significant digits are enough to give back the same F32 when the text is parsed, and
      // even the longest such text, about 15 characters, fits the buffer.
      platformSprintf(text, sizeof(text), "%.9g", double(value));
      set(field, text);
   };
   setNumber("Friction", material.mFriction);
   setNumber("Restitution", material.mRestitution);
   set("AutoMassInertia", material.mAutoMassInertia ? "1" : "0");
   setNumber("Mass", material.mMass);
   setNumber("Inertia", material.mInertia);
   setNumber("Density", material.mDensity);
   setNumber("ForceScale", material.mForceScale);
   setNumber("Damping", material.mDamping);
   set("Immovable", material.mImmovable ? "1" : "0");
}
