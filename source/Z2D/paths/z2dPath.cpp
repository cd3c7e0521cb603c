// The path: its node ring, curve shapes and segment lengths, followers and
// their tick, the debug drawing and the level-script fix-up of nodes and
// followers.
#include "Z2D/paths/z2dPath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Z2D/base/z2dNameTables.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"

// Keeps a closed ring of nodes and moves attached scene objects along it. Adding, inserting or
// removing nodes refreshes the cached curve lengths around the change and the object's bounds,
// which the curved movement and the scene rely on. On a tick, preIntegrate walks the follower
// records and updateFollower tests for arrival, picks the next node, runs script callbacks and
// then steers or places the object. Those callbacks may change the ring, the followers or the path
// itself, so state is checked again after they return. For level files, nodes and followers are
// turned into text fields and rebuilt from them after loading, nodes first.
IMPLEMENT_CONOBJECT(z2dPath);

namespace
{
const F64 Pi = 3.141592653589793;

// The numbers are what mPathType and a follower's followMode hold, so they must agree with the
// enumerators that the switches in updateFollower test. The names are what scripts pass and what a
// saved follower line carries.
const EnumTable::Enums pathTypes[] = {{0, "LINEAR"}, {1, "BEZIER"}, {2, "CATMULL"}, {3, "CUSTOM"}};
const EnumTable::Enums followModes[] = {{0, "WRAP"}, {1, "REVERSE"}, {2, "RESTART"}};

F32 radians(F32 degrees) { return F32(F64(degrees) * Pi / 180.0); }
F32 degrees(F64 radiansValue) { return F32(radiansValue * 180.0 / Pi); }

// Cubic Bezier point: the four weights sum to 1 for every u, so the curve starts at p0 for u = 0,
// ends at p3 for u = 1 and is only pulled towards c0 and c1. At u = 0.5 the weights are 0.125,
// 0.375, 0.375 and 0.125.
z2dVector bezier(const z2dVector& p0, const z2dVector& c0, const z2dVector& c1, const z2dVector& p3, F32 u)
{
   const F32 v = 1.0f - u;
   const F32 a = v * v * v;
   const F32 b = 3.0f * v * v * u;
   const F32 c = 3.0f * v * u * u;
   const F32 d = u * u * u;
   return z2dVector(a * p0.x + b * c0.x + c * c1.x + d * p3.x, a * p0.y + b * c0.y + c * c1.y + d * p3.y);
}

// Catmull-Rom point between p1 and p2: u = 0 gives p1 exactly and u = 1 gives p2, while p0 and p3
// only shape the slope at the two ends. On one axis with values 0, 0, 10, 10, u = 0.5 gives 0.5 *
// (5 + 7.5 - 2.5) = 5.
z2dVector catmull(const z2dVector& p0, const z2dVector& p1, const z2dVector& p2, const z2dVector& p3, F32 u)
{
   const F32 u2 = u * u;
   const F32 u3 = u2 * u;
   auto axis = [&](F32 a, F32 b, F32 c, F32 d)
   {
      return 0.5f *
             (2.0f * b + (c - a) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 + (3.0f * b - a - 3.0f * c + d) * u3);
   };
   return z2dVector(axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y));
}

// Builds the numbered field names of the level format, so "node" and 3 give "node3". The writer
// and the loader both use it, which keeps their names in step.
std::string fieldName(const char* base, S32 index) { return std::string(base) + std::to_string(index); }

const char* readField(SimObject* object, const std::string& name)
{
   return object->getFieldText(StringTable_insert(name.c_str()), nullptr);
}

void writeField(SimObject* object, const std::string& name, const char* value)
{
   object->setFieldText(StringTable_insert(name.c_str()), nullptr, value);
}
} // namespace

namespace Z2DPathNames
{
const EnumTable pathTypeTable(S32(dArrayCount(pathTypes)), pathTypes);
const EnumTable followModeTable(S32(dArrayCount(followModes)), followModes);
S32 pathTypeFromName(const char* name) { return Z2DNames::valueFromName(pathTypeTable, name, 0); }
S32 followModeFromName(const char* name) { return Z2DNames::valueFromName(followModeTable, name, 0); }
const char* pathTypeToName(S32 type) { return Z2DNames::nameFromValue(pathTypeTable, type); }
const char* followModeToName(S32 mode) { return Z2DNames::nameFromValue(followModeTable, mode); }
} // namespace Z2DPathNames

z2dPath::z2dPath()
    : mPathModeEnum(Wrap), mPathType(Linear), mPathFinished(false), mNodeMarkerHalfSize(2.0f), mAttachSerial(0)
{
}

// Frees the records without touching the objects they point to. Undoing an object's attachment is
// the work of clear(), which onRemove calls.
z2dPath::~z2dPath()
{
   for (Follower* follower : mFollowers)
      delete follower;
   mFollowers.clear();
}

// The value arrives as the type's name, is turned into its number and goes through setPathType,
// the same route as the script method of that name.
bool z2dPath::setPathTypeField(void* object, const char* data)
{
   static_cast<z2dPath*>(object)->setPathType(Z2DPathNames::pathTypeFromName(data));
   return false;
}

void z2dPath::declareFields()
{
   addAccessorField("pathType", TypeEnum, Offset(mPathType, z2dPath), &setPathTypeField, &defaultProtectedGetFn, 1,
                    &Z2DPathNames::pathTypeTable);
   // A plain stored field: the tick takes the mode from a follower's own followMode, not from
   // here.
   addField("pathModeEnum", TypeEnum, Offset(mPathModeEnum, z2dPath), 1, &Z2DPathNames::followModeTable);
   Parent::declareFields();
}

//------------------------------------------------------------------------------
// Nodes

S32 z2dPath::wrapIndex(S32 index) const
{
   const S32 count = S32(mNodes.size());
   if (count == 0)
      return 0;
   // The remainder keeps the sign of the index, so negatives need one more count added. With 4
   // nodes, 5 becomes 1, and -1 stays -1 after the remainder and becomes 3.
   index %= count;
   return index < 0 ? index + count : index;
}

// The point at u on the segment from node a to node b, with the shape chosen by `type`; a type
// that is neither Bezier nor Catmull gives a straight line. Both indices are wrapped, so a caller
// may pass index + 1 for the last node, but the ring must not be empty. `direction` tells on which
// side of the segment the neighbouring nodes lie.
z2dVector z2dPath::curvePoint(S32 type, S32 a, S32 b, S32 direction, F32 u) const
{
   const Node& from = mNodes[wrapIndex(a)];
   const Node& to = mNodes[wrapIndex(b)];
   if (type == Bezier)
   {
      // Arms alternate along the ring so that each node's two arms point
      // opposite ways; an odd ring needs one more flip where it closes.
      const F32 s = F32(direction) * ((wrapIndex(a) % 2) == 0 ? 1.0f : -1.0f);
      // With 3 nodes, the segment from 0 to 1 leaves node 0 at +90 degrees plus its rotation. The
      // closing segment from 2 to 0 also has s = 1, since 2 is even, so without the flip it would
      // enter node 0 on the same side and make a cusp. With 4 nodes the closing segment starts at
      // an odd node and s is already -1.
      const F32 s2 = (wrapIndex(b) == 0 && (mNodes.size() % 2) == 1) ? -s : s;
      const F32 t0 = radians(s * 90.0f + from.rotation);
      const F32 t1 = radians(s2 * 90.0f + to.rotation);
      const z2dVector p0 = from.position();
      const z2dVector p3 = to.position();
      // A node's weight is the length of its arm: a larger one pulls the curve further out before
      // it turns, and 0 puts the control point on the node itself.
      const z2dVector c0 = p0 + z2dVector(mathCos(t0), mathSin(t0)) * from.weight;
      const z2dVector c1 = p3 + z2dVector(mathCos(t1), mathSin(t1)) * to.weight;
      return bezier(p0, c0, c1, p3, u);
   }
   if (type == Catmull)
   {
      // The outer two points are the nodes before a and after b in the direction of travel. Going
      // from 2 to 1 with direction -1, they are nodes 3 and 0.
      const S32 step = direction < 0 ? -1 : 1;
      return catmull(mNodes[wrapIndex(a - step)].position(), from.position(), to.position(),
                     mNodes[wrapIndex(b + step)].position(), u);
   }
   return z2dVector::lerp(from.position(), to.position(), u);
}

// Measures the forward segment from this node to the next as the sum of about a thousand short
// chords, for both curve types. Keeping both means that the path type can change without measuring
// again. The cost is why this runs when nodes change and not during the tick.
void z2dPath::calculateNodeLengths(S32 index)
{
   if (!isValidNode(index))
      return;
   for (S32 type : {S32(Bezier), S32(Catmull)})
   {
      F32 length = 0.0f;
      z2dVector last = mNodes[index].position();
      // The limit lies a little past 1 because u is a running sum of rounded steps; a limit of
      // exactly 1 could lose the last chord.
      for (F32 u = 0.0f; u < 1.001f; u += 0.001f)
      {
         const z2dVector point = curvePoint(type, index, index + 1, 1, u);
         length += (point - last).length();
         last = point;
      }
      (type == Bezier ? mNodes[index].bezierLength : mNodes[index].catmullLength) = length;
   }
}

void z2dPath::recalculateLengths(S32 index)
{
   // Bezier lengths reach one node either side of a change, Catmull-Rom
   // segments two ahead; both are kept for every node.
   const S32 count = S32(mNodes.size());
   if (count == 0)
      return;
   // The wrapped offsets repeat nodes on a ring shorter than four, which costs time but leaves the
   // same lengths.
   for (S32 offset = -1; offset <= 2; offset++)
   {
      calculateNodeLengths(wrapIndex(index + offset));
   }
}

// Fits the scene object's box to the nodes and centres it on them. An empty ring keeps the box it
// had. A single node has no extent, so it gets a 10 by 10 box, and with more nodes neither side
// goes below 4, so that nodes in a straight line still give a box with an area.
void z2dPath::updateBounds()
{
   if (mNodes.empty())
      return;
   z2dVector low = mNodes[0].position();
   z2dVector high = low;
   for (const Node& node : mNodes)
   {
      low.x = getMin(low.x, node.x);
      low.y = getMin(low.y, node.y);
      high.x = getMax(high.x, node.x);
      high.y = getMax(high.y, node.y);
   }
   z2dVector size(10.0f, 10.0f);
   if (mNodes.size() > 1)
      size = z2dVector(getMax(high.x - low.x, 4.0f), getMax(high.y - low.y, 4.0f));
   // The scene object's own setters, so that the nodes stay where they are.
   Parent::setSize(size);
   Parent::setPosition(low + (high - low) * 0.5f);
   updateSpatialConfig(true);
}

// Inserts before `index`, or appends when the index is negative or not below the node count, which
// makes -1 the usual way to append. The result is the new node count, not the node's index.
S32 z2dPath::addNode(const z2dVector& position, F32 rotation, F32 weight, S32 index)
{
   Node node = {position.x, position.y, rotation, weight, 0.0f, 0.0f};
   S32 at = index;
   if (index < 0 || index >= S32(mNodes.size()))
   {
      mNodes.push_back(node);
      at = S32(mNodes.size()) - 1;
   }
   else
      mNodes.insert(U32(index), node);
   // This must follow the insertion: the lengths and the bounds are worked out from the ring as it
   // now stands.
   recalculateLengths(at);
   updateBounds();
   return S32(mNodes.size());
}

// An index outside the ring removes nothing but still returns the count. Followers are checked
// before the lengths, because removing the last node detaches all of them and leaves nothing to
// measure.
S32 z2dPath::removeNode(S32 index)
{
   if (isValidNode(index))
      mNodes.erase(U32(index));
   validateFollowers();
   if (!mNodes.empty())
   {
      // The node that moved into the gap now has this index. If the tail was removed there is
      // none: taking node 4 out of 5 gives min(4, 3) = 3, the new last node.
      recalculateLengths(getMin(index, S32(mNodes.size()) - 1));
      updateBounds();
   }
   return S32(mNodes.size());
}

// Brings node numbers that lie outside the ring back into it; numbers still in range are kept,
// even if they now name another node. A bad start becomes 0 and the other three become the last
// node. An end of -1, which the tick reads as "the last node", is replaced here by that node's
// present number.
void z2dPath::validateFollowers()
{
   if (mNodes.empty())
   {
      if (!mFollowers.empty())
         Con::printWarning("z2dPath has no nodes. Detaching all objects.");
      clear();
      return;
   }
   const S32 last = S32(mNodes.size()) - 1;
   for (Follower* follower : mFollowers)
   {
      if (!isValidNode(follower->startNode))
         follower->startNode = 0;
      if (!isValidNode(follower->endNode))
         follower->endNode = last;
      if (!isValidNode(follower->sourceNode))
         follower->sourceNode = last;
      if (!isValidNode(follower->destinationNode))
         follower->destinationNode = last;
   }
}

// The loop ends because both branches remove a record: detachObject frees the one it finds, and a
// record whose object is gone is freed directly. Nodes go last, after the objects have been
// released.
void z2dPath::clear()
{
   while (!mFollowers.empty())
   {
      z2dSceneObject* object = mFollowers.last()->object;
      if (object)
         detachObject(object);
      else
         freeFollower(mFollowers.size() - 1);
   }
   mNodes.clear();
}

void z2dPath::setPosition(const z2dVector& position)
{
   const z2dVector old = getPosition();
   Parent::setPosition(position);
   // The shift is taken from the position the base class actually holds afterwards, not from the
   // argument, so the nodes move exactly as far as the box. Moving all the nodes alike leaves the
   // segment lengths valid.
   const z2dVector moved = getPosition() - old;
   for (Node& node : mNodes)
   {
      node.x += moved.x;
      node.y += moved.y;
   }
}

// Resizing scales the nodes about the centre of the box. Going from a width of 10 to 20 gives rx =
// 2, so a node 3 to the right of the centre ends 6 to the right. Sizes below 4 are raised to 4,
// and an old side of 0 leaves that axis unscaled and avoids a division by zero.
void z2dPath::setSize(const z2dVector& size)
{
   const z2dVector old = getSize();
   Parent::setSize(z2dVector(getMax(size.x, 4.0f), getMax(size.y, 4.0f)));
   const z2dVector now = getSize();
   const F32 rx = old.x > 0.0f ? now.x / old.x : 1.0f;
   const F32 ry = old.y > 0.0f ? now.y / old.y : 1.0f;
   const z2dVector centre = getPosition();
   for (Node& node : mNodes)
   {
      node.x = centre.x + (node.x - centre.x) * rx;
      node.y = centre.y + (node.y - centre.y) * ry;
   }
   // All lengths are measured again, as the two axes may scale differently and the Bezier arms
   // keep their weight and angle, so the old lengths can't simply be multiplied.
   for (S32 i = 0; i < S32(mNodes.size()); i++)
      calculateNodeLengths(i);
}

//------------------------------------------------------------------------------
// Followers

z2dPath::Follower* z2dPath::findFollower(const z2dSceneObject* object) const
{
   // Without this test, null would match a record whose object has gone.
   if (!object)
      return nullptr;
   for (Follower* follower : mFollowers)
      if (follower->object == object)
         return follower;
   return nullptr;
}

// Compares addresses and does not read the record, so it can be asked about one that may already
// have been freed.
bool z2dPath::isFollowerListed(const Follower* follower) const
{
   return std::find(mFollowers.begin(), mFollowers.end(), follower) != mFollowers.end();
}

// Fills the gap with the last record, so the order of followers changes and `index` afterwards
// holds another record or lies past the end. Loops that call this by index must stop or start
// again.
void z2dPath::freeFollower(U32 index)
{
   delete mFollowers[index];
   mFollowers[index] = mFollowers.last();
   mFollowers.pop_back();
}

void z2dPath::attachObject(z2dSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                           S32 followMode, S32 loops, bool sendToStart)
{
   if (!object)
      return;
   if (sendToStart && isValidNode(startNode))
      object->setPosition(mNodes[startNode].position());
   // The first arrival is at the start node. When that is also the end node, REVERSE flips the
   // direction there at once, so it is flipped beforehand to cancel that. With start and end 0 and
   // direction 1, -1 is stored, the first arrival turns it back to 1 and the object heads for node
   // 1.
   if (startNode == endNode && followMode == Reverse)
      direction = -direction;
   if (object->getAttachedPath())
      return;
   if (object == this)
   {
      Con::printWarning("z2dPath::attachObject - Can't attach to self!");
      return;
   }
   // From here the path drives the object: its constant force and its velocity are cleared so that
   // earlier motion doesn't add to the following. The deletion watch is what lets onWatchedDeleted
   // drop the record if the object goes first.
   object->setAttachedPath(this);
   z2dPhysics& physics = object->getPhysics();
   physics.setConstantForce(z2dVector(0.0f, 0.0f), physics.getConstantForceGravitic());
   physics.setLinearVelocity(z2dVector(0.0f, 0.0f));
   watchDeletion(object);

   Follower* follower = new Follower;
   follower->path = this;
   follower->object = object;
   // Source and destination both begin at the start node, so the follower first has to arrive
   // there before it moves on to a neighbour.
   follower->sourceNode = follower->destinationNode = follower->startNode = startNode;
   follower->endNode = endNode;
   follower->speed = speed;
   follower->initialDirection = follower->direction = direction;
   follower->orient = orient;
   follower->loopCount = 0;
   follower->loops = loops;
   follower->followMode = followMode;
   follower->segmentDistance = 0.0f;
   follower->rotationOffset = 0.0f;
   // The id is kept beside the pointer so that the record can still be matched, and reported to
   // scripts, when the object is being deleted.
   follower->objectId = object->getId();
   // Serials only grow, which lets a running tick tell records attached during it from those it
   // began with.
   follower->serial = ++mAttachSerial;
   mFollowers.push_back(follower);
}

void z2dPath::detachObject(z2dSceneObject* object)
{
   for (U32 i = 0; i < mFollowers.size(); i++)
      if (mFollowers[i]->object == object)
      {
         // A straight path steers by velocity, so without this the object would drift on at its
         // last speed after being released.
         object->getPhysics().setLinearVelocity(z2dVector(0.0f, 0.0f));
         object->setAttachedPath(nullptr);
         unwatchDeletion(object);
         freeFollower(i);
         return;
      }
}

// Matches by the stored id and leaves the object's physics and attachment alone, as the object is
// on its way out. The base class is told afterwards, whether or not a record was found.
void z2dPath::onWatchedDeleted(SimObject* object)
{
   for (U32 i = 0; i < mFollowers.size(); i++)
      if (mFollowers[i]->objectId == object->getId())
      {
         freeFollower(i);
         break;
      }
   Parent::onWatchedDeleted(object);
}

void z2dPath::sendToNode(Follower& follower, S32 node)
{
   if (mNodes.empty() || !follower.object)
      return;
   // -1 (a start node turned by REVERSE at an end node of -1) is the last node.
   const Node& target = mNodes[isValidNode(node) ? node : (node == -1 ? S32(mNodes.size()) - 1 : 0)];
   follower.object->setPosition(target.position());
   // An oriented follower takes the node's own rotation here; the direction of travel takes over
   // when the tick next steers it.
   if (follower.orient)
      follower.object->setRotation(target.rotation);
}

// Puts the follower back at its start node with no loops counted and its initial direction. As
// source and destination are both the start node, the next tick finds it already there and sends
// it on. On an empty ring the start number is stored unwrapped, since wrapIndex would turn it into
// 0.
void z2dPath::resetFollower(Follower& follower)
{
   sendToNode(follower, follower.startNode);
   follower.segmentDistance = 0.0f;
   follower.loopCount = 0;
   follower.sourceNode = follower.destinationNode = mNodes.empty() ? follower.startNode : wrapIndex(follower.startNode);
   follower.direction = follower.initialDirection;
}

// The number must name an existing node, so -1 is refused here although attachObject stores it. A
// change restarts the follower from the new node.
void z2dPath::setStartNode(z2dSceneObject* object, S32 node)
{
   Follower* follower = findFollower(object);
   if (!follower || !isValidNode(node))
      return;
   follower->startNode = node;
   resetFollower(*follower);
}

void z2dPath::setEndNode(z2dSceneObject* object, S32 node)
{
   Follower* follower = findFollower(object);
   if (!follower || !isValidNode(node))
      return;
   follower->endNode = node;
   resetFollower(*follower);
}

// The remaining setters share one shape: store, then reset.
#define Z2D_PATH_FOLLOWER_SETTER(name, type, statement)                                                                \
   void z2dPath::name(z2dSceneObject* object, type value)                                                              \
   {                                                                                                                   \
      Follower* follower = findFollower(object);                                                                       \
      if (!follower)                                                                                                   \
         return;                                                                                                       \
      statement;                                                                                                       \
      resetFollower(*follower);                                                                                        \
   }
// As these setters end in resetFollower, changing even the speed in mid-run sends the object back
// to its start node and clears its loop count. setMoveForward stores only initialDirection,
// because the reset copies it into direction.
Z2D_PATH_FOLLOWER_SETTER(setSpeed, F32, follower->speed = value)
Z2D_PATH_FOLLOWER_SETTER(setMoveForward, bool, follower->initialDirection = value ? 1 : -1)
Z2D_PATH_FOLLOWER_SETTER(setOrient, bool, follower->orient = value)
Z2D_PATH_FOLLOWER_SETTER(setRotationOffset, F32, follower->rotationOffset = value)
Z2D_PATH_FOLLOWER_SETTER(setLoops, S32, follower->loops = value)
Z2D_PATH_FOLLOWER_SETTER(setFollowMode, S32, follower->followMode = value)
#undef Z2D_PATH_FOLLOWER_SETTER

void z2dPath::onRemove()
{
   // Followers are released before the base class does its own removal, so their objects are
   // stopped and no longer refer to this path.
   clear();
   Parent::onRemove();
}

//------------------------------------------------------------------------------
// The tick

void z2dPath::preIntegrate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   Parent::preIntegrate(sceneTime, elapsed, stats);
   if (mNodes.empty() || mFollowers.empty())
      return;
   // Callbacks may detach followers, delete objects or the path itself: walk
   // a copy and skip records that have gone meanwhile, and those attached
   // meanwhile (a new record may sit where a freed one was).
   const Vector<Follower*> followers = mFollowers;
   const U32 lastSerial = mAttachSerial;
   for (Follower* follower : followers)
   {
      // The list test must come first: reading the serial of a freed record would touch released
      // memory. If the tick began with serial 7, an object attached by a callback gets 8 and waits
      // for the next tick.
      if (!isFollowerListed(follower) || follower->serial > lastSerial)
         continue;
      // False means that a callback deleted this path, so nothing of it, not even mNodes, may be
      // read after that.
      if (!updateFollower(follower, elapsed))
         return;
      if (mNodes.empty())
         return;
   }
}

// One tick for one follower: first the arrival and the choice of the next node, then the movement
// towards it. Returns false only when the path itself was deleted by a callback; a missing object
// or a removed follower returns true, so the other followers still get their turn. The ring must
// not be empty on entry.
bool z2dPath::updateFollower(Follower* follower, F32 elapsed)
{
   z2dSceneObject* object = follower->object;
   if (!object)
      return true;
   const S32 count = S32(mNodes.size());
   const z2dObjectWatch self(this);
   char idText[16];
   // The id text is made from the record before the callbacks run, so it does not depend on the
   // object staying alive.
   platformSprintf(idText, sizeof(idText), "%d", S32(follower->objectId));
   char nodeText[16];

   // Stored numbers may lie outside the ring, such as -1 from an attach, and must be wrapped
   // before they index mNodes.
   follower->destinationNode = wrapIndex(follower->destinationNode);
   follower->sourceNode = wrapIndex(follower->sourceNode);
   const F32 distance = (object->getPosition() - mNodes[follower->destinationNode].position()).length();
   // A follower has arrived when this tick's step would carry it past the node. At speed 50 and
   // 0.02 seconds the step is 1, so it arrives from closer than 1 unit. The comparison is strict,
   // so a speed of 0 never arrives.
   if (follower->speed * elapsed > distance)
   {
      follower->segmentDistance = 0.0f;
      const S32 endNode = follower->endNode == -1 ? count - 1 : follower->endNode;
      if (follower->destinationNode == endNode)
      {
         follower->loopCount++;
         // A loop is one arrival at the end node, and 0 loops means no limit. With loops = 2, the
         // first arrival makes the count 1 and the follower goes on; the second makes it 2 and
         // ends the run.
         if (follower->loops > 0 && follower->loopCount >= follower->loops)
         {
            // A finished follower keeps its destination and so passes the arrival test again on
            // later ticks. The flag, one for the whole path, stops onPathFinished from being
            // called each time; passing a node clears it.
            if (!mPathFinished)
            {
               mPathFinished = true;
               platformSprintf(nodeText, sizeof(nodeText), "%d", follower->destinationNode);
               Con::executeMethodArgs(this, 3, "onPathFinished", idText, nodeText);
               if (!self.alive())
                  return false;
            }
            mPathFinished = true;
         }
         else
         {
            switch (follower->followMode)
            {
            case Wrap:
               // The sum may step off the ring and is wrapped further down. With 4 nodes, leaving
               // node 3 forwards gives 4, which becomes 0, so the follower goes round and round.
               follower->sourceNode = follower->destinationNode;
               follower->destinationNode = follower->sourceNode + follower->direction;
               break;
            case Reverse:
               // Start and end are exchanged so that the next turn happens at the other end. From
               // 0 to 3, arriving at 3 gives direction -1, destination 2 and end node 0.
               follower->direction = -follower->direction;
               follower->sourceNode = follower->destinationNode;
               follower->destinationNode = follower->sourceNode + follower->direction;
               std::swap(follower->startNode, follower->endNode);
               break;
            case Restart:
               // Jumps straight back to the start node without travelling there. The callback
               // below therefore reports the start node, not the end node that was reached.
               sendToNode(*follower, follower->startNode);
               follower->sourceNode = wrapIndex(follower->startNode);
               follower->destinationNode = follower->sourceNode + follower->direction;
               break;
            default:
               break;
            }
            mPathFinished = false;
            platformSprintf(nodeText, sizeof(nodeText), "%d", follower->sourceNode);
            // The last argument tells scripts whether the node was the end node: "1" here, "0" in
            // the branch for the nodes between.
            Con::executeMethodArgs(this, 4, "onReachNode", idText, nodeText, "1");
            if (!self.alive())
               return false;
         }
      }
      else
      {
         follower->sourceNode = follower->destinationNode;
         follower->destinationNode = follower->sourceNode + follower->direction;
         mPathFinished = false;
         platformSprintf(nodeText, sizeof(nodeText), "%d", follower->sourceNode);
         Con::executeMethodArgs(this, 4, "onReachNode", idText, nodeText, "0");
         if (!self.alive())
            return false;
      }
      // The callback may have changed the ring or the follower.
      if (!isFollowerListed(follower) || mNodes.empty())
         return true;
      // Adding the direction can give -1 or the node count, and a callback may have shortened the
      // ring, so the number is wrapped again before use.
      follower->destinationNode = wrapIndex(follower->destinationNode);
   }
   // Read again from the record, because the pointer taken at the top may be out of date after a
   // callback.
   object = follower->object;
   if (!object)
      return true;
   // A follower with no loops left is held still on every tick, whatever the path type, and stays
   // attached until it is detached.
   if (follower->loops > 0 && follower->loopCount >= follower->loops)
   {
      object->getPhysics().setLinearVelocity(z2dVector(0.0f, 0.0f));
      return true;
   }

   const S32 source = wrapIndex(follower->sourceNode);
   const S32 destination = wrapIndex(follower->destinationNode);
   const z2dVector here = object->getPosition();
   const z2dVector target = mNodes[destination].position();
   switch (mPathType)
   {
   case Linear:
   {
      z2dVector velocity = target - here;
      velocity.normalise();
      // A straight path sets only the velocity and leaves the movement to the physics, so the
      // heading is corrected on each tick from where the object really is.
      object->getPhysics().setLinearVelocity(velocity * follower->speed);
      if (follower->orient)
         object->setRotation(-degrees(std::atan2(F64(here.x - target.x), F64(here.y - target.y))) -
                             follower->rotationOffset);
      break;
   }
   case Bezier:
   case Catmull:
   {
      // On a curve the object is placed by the distance covered since the last node, not moved by
      // velocity. Arrival sets this distance back to 0.
      follower->segmentDistance += follower->speed * elapsed;
      // A length is stored with the node where the forward segment begins. Going backwards from
      // node 3 to node 2, it is therefore node 2 that holds it.
      const Node& lengthNode = mNodes[follower->direction > 0 ? source : destination];
      const F32 length = mPathType == Bezier ? lengthNode.bezierLength : lengthNode.catmullLength;
      // A length of 40 with 10 covered gives u = 0.25. The limit of 1 stops the object at the node
      // until the arrival test passes, and a segment without length goes straight to its end.
      // Equal steps of u are not equal distances on a bent curve, so the speed holds as an average
      // over the segment.
      const F32 u = length > 0.0f ? getMin(follower->segmentDistance / length, 1.0f) : 1.0f;
      const z2dVector point = curvePoint(mPathType, source, destination, follower->direction, u);
      object->setPosition(point);
      if (follower->orient)
         object->setRotation(-degrees(std::atan2(F64(point.x - here.x), F64(point.y - here.y))) + 180.0f -
                             follower->rotationOffset);
      break;
   }
   case Custom:
   {
      // A custom path moves nothing itself: the script gets the object's id and the positions of
      // both nodes and does the moving. Arrival is still judged above from the object's position.
      char from[64];
      char to[64];
      platformSprintf(from, sizeof(from), "%f %f", double(mNodes[source].x), double(mNodes[source].y));
      platformSprintf(to, sizeof(to), "%f %f", double(target.x), double(target.y));
      Con::executeMethodArgs(this, 4, "onUpdatePath", idText, from, to);
      if (!self.alive())
         return false;
      break;
   }
   default:
      break;
   }
   return true;
}

void z2dPath::integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
}

//------------------------------------------------------------------------------
// Debug drawing

void z2dPath::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   // Drawn only when the bit of value 2 is set in the combined debug mask; the base class draws in
   // either case.
   if ((getCombinedDebugMask() & 2u) && !mNodes.empty())
   {
      glColor4f(0.0f, 255.0f, 255.0f, 1.0f);
      const S32 count = S32(mNodes.size());
      if (mPathType == Linear)
      {
         glBegin(GL_LINES);
         for (S32 i = 0; i < count; i++)
         {
            glVertex2f(mNodes[i].x, mNodes[i].y);
            // The wrapped index also draws the closing line from the last node back to node 0.
            glVertex2f(mNodes[wrapIndex(i + 1)].x, mNodes[wrapIndex(i + 1)].y);
         }
         glEnd();
      }
      else if (mPathType == Bezier || mPathType == Catmull)
      {
         glBegin(GL_LINES);
         for (S32 i = 0; i < count; i++)
         {
            z2dVector last = mNodes[i].position();
            // Each curve is drawn as about a hundred short lines, in the forward direction. The
            // limit past 1 lets the rounded running sum still reach the end node.
            for (F32 u = 0.01f; u < 1.01f; u += 0.01f)
            {
               const z2dVector point = curvePoint(mPathType, i, i + 1, 1, u);
               glVertex2f(last.x, last.y);
               glVertex2f(point.x, point.y);
               last = point;
            }
         }
         glEnd();
      }
      const F32 h = mNodeMarkerHalfSize;
      for (const Node& node : mNodes)
      {
         const z2dVector corners[4] = {z2dVector(-h, -h), z2dVector(-h, h), z2dVector(h, h), z2dVector(h, -h)};
         glBegin(GL_LINE_LOOP);
         for (z2dVector corner : corners)
         {
            // The marker turns with the node only on a Bezier path, the one type whose curve
            // depends on the node's rotation. The corner is a copy, so turning it leaves the array
            // as it was.
            if (mPathType == Bezier)
               corner.rotate(node.rotation);
            glVertex2f(node.x + corner.x, node.y + corner.y);
         }
         glEnd();
      }
   }
   Parent::renderObject(viewPort, viewIntersection);
}

//------------------------------------------------------------------------------
// Level scripts: nodes and followers travel as dynamic fields.

void z2dPath::writeFields(Stream& stream, U32 tabStop)
{
   // The fields exist just for the length of the save: they are set first, the base class writes
   // the object, and then they are blanked again so that the live object does not carry a stale
   // copy of its nodes.
   char text[256];
   platformSprintf(text, sizeof(text), "%d", S32(mNodes.size()));
   writeField(this, "nodeCount", text);
   for (S32 i = 0; i < S32(mNodes.size()); i++)
   {
      const Node& node = mNodes[i];
      platformSprintf(text, sizeof(text), "%f %f %f %f", double(node.x), double(node.y), double(node.rotation),
                      double(node.weight));
      writeField(this, fieldName("node", i), text);
   }
   platformSprintf(text, sizeof(text), "%d", S32(mFollowers.size()));
   writeField(this, "objectCount", text);
   for (S32 i = 0; i < S32(mFollowers.size()); i++)
   {
      const Follower& follower = *mFollowers[i];
      // The count written above includes this record, so a skipped one leaves a gap in the
      // numbering. The loader reads the gap as an empty line and passes over it.
      if (!follower.object)
         continue;
      const std::string mountId = readField(follower.object, "mountID");
      const std::string line =
          std::string(mountId) + " " +
          Con::formatToReturnBuffer("%d %d %f %d %d %f %d %s", follower.startNode, follower.endNode,
                                    double(follower.speed), follower.direction, follower.orient ? 1 : 0,
                                    double(follower.rotationOffset), follower.loops,
                                    Z2DPathNames::followModeToName(follower.followMode));
      writeField(this, fieldName("object", i), line.c_str());
   }
   Parent::writeFields(stream, tabStop);
   writeField(this, "nodeCount", "");
   for (S32 i = 0; i < S32(mNodes.size()); i++)
      writeField(this, fieldName("node", i), "");
   writeField(this, "objectCount", "");
   for (S32 i = 0; i < S32(mFollowers.size()); i++)
      writeField(this, fieldName("object", i), "");
}

void z2dPath::resolveMountAfterLoad()
{
   Parent::resolveMountAfterLoad();
   // Followers are found by searching the scene, so without one nothing is read and the fields
   // stay as they are.
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
      return;
   const S32 nodeCount = platformAtoi(readField(this, "nodeCount"));
   const S32 objectCount = platformAtoi(readField(this, "objectCount"));
   writeField(this, "nodeCount", "");
   writeField(this, "objectCount", "");
   // Nodes are rebuilt before followers, because attaching sends an object to its start node,
   // which must exist by then. Appending with -1 keeps the saved order; a line without four
   // numbers is dropped and later nodes move down by one.
   for (S32 i = 0; i < nodeCount; i++)
   {
      const std::string name = fieldName("node", i);
      F32 x = 0, y = 0, rotation = 0, weight = 0;
      // Every node read is kept: a ring may pass through one place twice.
      if (sscanf(readField(this, name), "%f %f %f %f", &x, &y, &rotation, &weight) == 4)
         addNode(z2dVector(x, y), rotation, weight, -1);
      writeField(this, name, "");
   }
   StringTableEntry mountIdSlot = StringTable_insert("mountID");
   for (S32 i = 0; i < objectCount; i++)
   {
      const std::string name = fieldName("object", i);
      const std::string text = readField(this, name);
      writeField(this, name, "");
      S32 mountId = 0, start = 0, end = 0, direction = 1, orient = 0, loops = 0;
      F32 speed = 0, offset = 0;
      char mode[64] = {};
      S32 read = 0;
      // Two forms are read: eight words without a rotation offset, which then stays 0, and nine
      // words with it. The nine-word form takes one off its count so that 8 means a complete line
      // in both cases.
      if (stringWordCount(text.c_str()) == 8)
         read = sscanf(text.c_str(), "%d %d %d %f %d %d %d %63s", &mountId, &start, &end, &speed, &direction, &orient,
                       &loops, mode);
      else
         read = sscanf(text.c_str(), "%d %d %d %f %d %d %f %d %63s", &mountId, &start, &end, &speed, &direction,
                       &orient, &offset, &loops, mode) -
                1;
      if (read < 8)
         continue;
      // Takes the first scene object whose mountID matches and stops there. If none matches, the
      // follower is left out.
      for (z2dSceneObject* object = scene->getFirstSceneObject(); object; object = scene->getNextSceneObject(object))
      {
         if (platformAtoi(object->getFieldText(mountIdSlot, nullptr)) != mountId)
            continue;
         attachObject(object, speed, direction, orient != 0, start, end, Z2DPathNames::followModeFromName(mode), loops,
                      true);
         // The offset is not an argument of attachObject, so it is set afterwards. The reset this
         // brings changes little, as the object was just sent to its start node.
         setRotationOffset(object, offset);
         break;
      }
   }
}

//------------------------------------------------------------------------------
// Script methods

namespace
{
// The cast gives null when the named object is not a scene object, so callers need a single test
// for both a wrong name and a wrong type.
z2dSceneObject* sceneObjectArgument(const char* text) { return dynamic_cast<z2dSceneObject*>(Sim::lookupObject(text)); }
} // namespace

ConsoleMethod(z2dPath, setPathType, void, 3, 3, "(type) LINEAR, BEZIER, CATMULL or CUSTOM.")
{
   object->setPathType(Z2DPathNames::pathTypeFromName(argv[2]));
}

ConsoleMethod(z2dPath, getPathType, const char*, 2, 2, "() The path type's name.")
{
   return Z2DPathNames::pathTypeToName(object->getPathType());
}

ConsoleMethod(z2dPath, attachObject, void, 4, 10,
              "(object, speed, [direction], [startNode], [endNode], [followMode], [loops], [sendToStart]) Makes the "
              "object follow the path.")
{
   z2dSceneObject* follower = sceneObjectArgument(argv[2]);
   if (!follower)
   {
      Con::printWarning("Invalid z2dSceneObject passed to Path::attachObject.");
      return;
   }
   // argv[2] is the first script argument, so argc > 4 means that a direction was given. It is
   // reduced to its sign: 5 becomes 1, while 0 and negative numbers become -1.
   const S32 direction = argc > 4 ? (platformAtoi(argv[4]) > 0 ? 1 : -1) : 1;
   const S32 start = argc > 5 ? platformAtoi(argv[5]) : 0;
   const S32 end = argc > 6 ? platformAtoi(argv[6]) : 0;
   const S32 mode = argc > 7 ? Z2DPathNames::followModeFromName(argv[7]) : z2dPath::Wrap;
   const S32 loops = argc > 8 ? platformAtoi(argv[8]) : 0;
   const bool sendToStart = argc > 9 ? platformAtob(argv[9]) : false;
   // Scripts attach with orientation on; setOrient turns it off later.
   object->attachObject(follower, platformAtof(argv[3]), direction, true, start, end, mode, loops, sendToStart);
}

ConsoleMethod(z2dPath, getAttachedObjectCount, S32, 2, 2, "() How many objects follow the path.")
{
   return S32(object->getFollowerCount());
}

ConsoleMethod(z2dPath, getAttachedObject, S32, 3, 3, "(index) The id of a following object; 0 outside the list.")
{
   const S32 index = platformAtoi(argv[2]);
   if (index < 0 || index >= S32(object->getFollowerCount()))
      return 0;
   // Indices are not lasting handles: detaching a follower moves the last one into its place.
   z2dSceneObject* follower = object->getFollower(U32(index)).object;
   return follower ? S32(follower->getId()) : 0;
}

ConsoleMethod(z2dPath, detachObject, void, 3, 3, "(object) Stops an object following the path.")
{
   z2dSceneObject* follower = sceneObjectArgument(argv[2]);
   if (!follower)
   {
      Con::printWarning("Invalid object passed to z2dPath::detachObject.");
      return;
   }
   object->detachObject(follower);
}

ConsoleMethod(z2dPath, addNode, S32, 3, 6, "(position, [index], [weight], [rotation]) Adds a node; the node count.")
{
   const z2dVector position = vector2FromWords(argv[2]);
   const S32 next = 3;
   // Without an index the node is appended. The script order is index, weight, rotation, while the
   // method takes rotation, weight, index.
   const S32 index = argc > next ? platformAtoi(argv[next]) : -1;
   const F32 weight = argc > next + 1 ? platformAtof(argv[next + 1]) : 10.0f;
   const F32 rotation = argc > next + 2 ? platformAtof(argv[next + 2]) : 0.0f;
   return object->addNode(position, rotation, weight, index);
}

ConsoleMethod(z2dPath, getNodePosition, const char*, 3, 3, "(index) The node's position.")
{
   const S32 index = platformAtoi(argv[2]);
   if (index < 0 || index >= S32(object->getNodeCount()))
   {
      Con::printWarning("getNodePosition: index is higher then nodeCount");
      return "";
   }
   const z2dPath::Node& node = object->getNode(U32(index));
   return Con::formatToReturnBuffer("%f %f", double(node.x), double(node.y));
}

ConsoleMethod(z2dPath, removeNode, S32, 3, 3, "(index) Removes a node; the node count.")
{
   return object->removeNode(platformAtoi(argv[2]));
}

ConsoleMethod(z2dPath, clear, void, 2, 2, "() Detaches every object and removes every node.") { object->clear(); }

ConsoleMethod(z2dPath, getNodeCount, S32, 2, 2, "() How many nodes the path has.")
{
   return S32(object->getNodeCount());
}

ConsoleMethod(z2dPath, getNode, const char*, 3, 3, "(index) x, y, rotation and weight of a node.")
{
   if (object->getNodeCount() == 0)
   {
      Con::printWarning("z2dPath::getNode - the path has no nodes.");
      return "";
   }
   S32 index = platformAtoi(argv[2]);
   // An index outside the ring falls back to node 0 here, whereas getNodePosition warns and
   // returns an empty string.
   if (index < 0 || index >= S32(object->getNodeCount()))
      index = 0;
   const z2dPath::Node& node = object->getNode(U32(index));
   char* buffer = Con::allocReturnBuffer(64);
   platformSprintf(buffer, 64, "%f %f %f %f", double(node.x), double(node.y), double(node.rotation),
                   double(node.weight));
   return buffer;
}

// Per-follower setters and getters: the object argument, then the value.
#define Z2D_PATH_SETTER(name, read)                                                                                    \
   ConsoleMethod(z2dPath, name, void, 4, 4, "(object, value) Sets the value for a follower and resets it.")            \
   {                                                                                                                   \
      object->name(sceneObjectArgument(argv[2]), read(argv[3]));                                                       \
   }
// An argument that names no scene object arrives as null, for which findFollower finds no
// follower, so the call changes nothing.
Z2D_PATH_SETTER(setStartNode, platformAtoi)
Z2D_PATH_SETTER(setEndNode, platformAtoi)
Z2D_PATH_SETTER(setSpeed, platformAtof)
Z2D_PATH_SETTER(setMoveForward, platformAtob)
Z2D_PATH_SETTER(setOrient, platformAtob)
Z2D_PATH_SETTER(setRotationOffset, platformAtof)
Z2D_PATH_SETTER(setLoops, platformAtoi)
Z2D_PATH_SETTER(setFollowMode, Z2DPathNames::followModeFromName)
#undef Z2D_PATH_SETTER

#define Z2D_PATH_GETTER(name, type, missing, value)                                                                    \
   ConsoleMethod(z2dPath, name, type, 3, 3, "(object) The value for a follower.")                                      \
   {                                                                                                                   \
      const z2dPath::Follower* follower = object->findFollower(sceneObjectArgument(argv[2]));                          \
      if (!follower)                                                                                                   \
         return missing;                                                                                               \
      return value;                                                                                                    \
   }
Z2D_PATH_GETTER(getStartNode, S32, -1, follower->startNode)
Z2D_PATH_GETTER(getEndNode, S32, -1, follower->endNode)
Z2D_PATH_GETTER(getSpeed, F32, 0.0f, follower->speed)
Z2D_PATH_GETTER(getMoveForward, bool, false, follower->direction == 1)
Z2D_PATH_GETTER(getOrient, bool, false, follower->orient)
Z2D_PATH_GETTER(getRotationOffset, F32, 0.0f, follower->rotationOffset)
Z2D_PATH_GETTER(getLoops, S32, -1, follower->loops)
Z2D_PATH_GETTER(getFollowMode, const char*, "WRAP", Z2DPathNames::followModeToName(follower->followMode))
#undef Z2D_PATH_GETTER
