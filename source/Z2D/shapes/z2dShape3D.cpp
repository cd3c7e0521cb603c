// The 3D shape object: its shape instance and animation thread, the tick that
// animates and turns it, its drawing inside the object's rectangle, skins,
// texture lists and its stream block. Script methods: z2dShape3DScript.cpp.
#include "Z2D/shapes/z2dShape3D.h"

#include <cmath>
#include <string>

#include "Z2D/scene/z2dQuadBatch.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObjectDatablock.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "Z2D/base/z2dStreamChain.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/glStateCache.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"
#include "platformWin32/winWindow.h"
#include "shapes/tsMaterialList.h"
#include "shapes/tsShape.h"
#include "shapes/tsShapeInstance.h"

// Puts a 3D model into a 2D scene. setShape has to succeed first: it makes the shape instance and,
// if the model has sequences, the animation thread that the animation calls work on. Each tick
// advances the thread, reports triggers to script and turns the rotation quaternion; drawing then
// uses that state within a viewport and depth range of its own. Script fields, stream loading and
// copying go through the same setters, so their checks hold there too. Callbacks during the tick
// may delete the object or replace its shape, so the tick checks both again.
IMPLEMENT_CONOBJECT(z2dShape3D);

namespace
{
constexpr F32 RadiansToDegrees = F32(180.0 / M_PI);
/// Angular velocities and scales closer to zero than this count as zero.
constexpr F32 SmallValue = 0.0001f;
// States are numbered from 1 to this count and match the 32 bits that clearTriggerStates resets.
constexpr U32 TriggerStateCount = 32;

/// Script order (x, y, z) and stored order (x, z, y) are each other's swap.
Point3F swapYZ(const Point3F& v) { return Point3F(v.x, v.z, v.y); }
} // namespace

//------------------------------------------------------------------------------
// Stream block

z2dStreamBlockTable<z2dShape3D>& z2dShape3D::getStreamTable()
{
   // A local static is built on the first call, so the table is ready even if another static
   // object asks for it during start-up. The tag has to stay the same as the one the constructor
   // turns into mHeaderId.
   static z2dStreamBlockTable<z2dShape3D> table("z2dShape3D", "2DS3", 1, {{1, 0, nullptr, nullptr}});
   return table;
}

namespace
{
// Stops at the first failed read and may leave the point half filled, so the caller must not use
// it after false.
bool readPoint(Stream& stream, Point3F& point)
{
   return stream.read(&point.x) && stream.read(&point.y) && stream.read(&point.z);
}

bool writePoint(Stream& stream, const Point3F& point)
{
   return stream.write(point.x) && stream.write(point.y) && stream.write(point.z);
}

// Reads the whole block before touching the object, so a short or broken stream changes nothing.
// The order of the reads has to match the writes in saveVersion1 exactly.
bool loadVersion1(z2dShape3D* object, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   char shapeName[256] = {};
   stream.readString(shapeName);
   // The result of reading the name shows only in the stream's status, so it is checked before the
   // numbers are read.
   if (stream.getStatus() != Stream::StreamOk)
      return false;
   U8 triggerActive = 0;
   U32 detailLevel = 0;
   F32 intraDetailLevel = 0.0f;
   QuatF rotation;
   Point3F angularVelocity, offset, scale;
   if (!stream.read(&triggerActive) || !stream.read(&detailLevel) || !stream.read(&intraDetailLevel) ||
       !stream.read(&rotation.x) || !stream.read(&rotation.y) || !stream.read(&rotation.z) ||
       !stream.read(&rotation.w) || !readPoint(stream, angularVelocity) || !readPoint(stream, offset) ||
       !readPoint(stream, scale))
      return false;

   // The shape goes first because the trigger and detail setters refuse to work without an
   // instance. If the file can't be loaded, the block still counts as read and the placement below
   // is still applied.
   object->setShape(shapeName);
   object->setTriggerActive(triggerActive != 0);
   object->setDetailLevel(S32(detailLevel), intraDetailLevel);
   // The stream holds each component multiplied by about 57.3, so a w of 1 is stored as 57.3.
   // Quaternion components aren't angles; the factor is simply part of the format, and loading and
   // saving must agree on it.
   object->setRotationQuat(QuatF(rotation.x / RadiansToDegrees, rotation.y / RadiansToDegrees,
                                 rotation.z / RadiansToDegrees, rotation.w / RadiansToDegrees));
   // The stream has degrees in script order, the object radians in stored order: (10, 20, 30)
   // becomes (10, 30, 20) and then about (0.175, 0.524, 0.349).
   object->setShapeAngularVelocity(swapYZ(angularVelocity) / RadiansToDegrees);
   object->setShapeOffset(swapYZ(offset));
   object->setShapeScale(swapYZ(scale));
   return true;
}

// The counterpart of loadVersion1. The animation, its time scale and the skin are not part of the
// block, so they must be set again after loading.
bool saveVersion1(z2dShape3D* object, Stream& stream, U32, U32)
{
   stream.writeString(object->getShapeName());
   const QuatF& rotation = object->getRotationQuat();
   // The && chain runs from left to right, which fixes the order of the values in the stream and
   // ends the writing at the first failure.
   const bool written =
       stream.write(U8(object->getTriggerActive() ? 1 : 0)) && stream.write(U32(object->getStoredDetailLevel())) &&
       stream.write(object->getStoredIntraDetailLevel()) && stream.write(rotation.x * RadiansToDegrees) &&
       stream.write(rotation.y * RadiansToDegrees) && stream.write(rotation.z * RadiansToDegrees) &&
       stream.write(rotation.w * RadiansToDegrees) &&
       writePoint(stream, swapYZ(object->getShapeAngularVelocity()) * RadiansToDegrees) &&
       writePoint(stream, swapYZ(object->getShapeOffset())) && writePoint(stream, swapYZ(object->getShapeScale()));
   // The status is checked as well because the result of writing the name isn't looked at above.
   return written && stream.getStatus() == Stream::StreamOk;
}

z2dStreamHandlerRegistration<z2dShape3D> gShape3DVersion1(1, &loadVersion1, &saveVersion1);
} // namespace

bool z2dShape3D::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<z2dShape3D, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

bool z2dShape3D::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dShape3D, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Construction and fields

z2dShape3D::z2dShape3D()
    : mShapeName(StringTable_insert("")), mShapeInstance(nullptr), mAnimationThread(nullptr),
      mAnimationName(StringTable_insert("")), mDetailLevel(0), mIntraDetailLevel(0.0f), mRotating(false),
      mTriggerActive(false), mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
   // The same tag as in getStreamTable; changing one without the other would make the object's id
   // disagree with its block.
   mHeaderId = Z2DStream::headerId("2DS3");
   // The setters are used instead of plain initialisers because they also derive the rotation
   // quaternion and the mRotating flag.
   setShapeRotation(Point3F(0.0f, 0.0f, 0.0f));
   setShapeAngularVelocity(Point3F(0.0f, 0.0f, 0.0f));
   setShapeOffset(Point3F(0.0f, 0.0f, 0.0f));
   setShapeScale(Point3F(1.0f, 1.0f, 1.0f));
   // Each new object writes the same texts into the shared default datablock again; without a
   // default block the step is skipped.
   if (z2dSceneObjectDatablock* block = z2dSceneObjectDatablock::getDefault())
   {
      const char* defaults[][2] = {
          {"detailLevel", "0"},     {"intraDetailLevel", "1"},  {"shapeAngularVelocity", "0 0 0"},
          {"shapeOffset", "0 0 0"}, {"shapeRotation", "0 0 0"}, {"shapeScale", "1 1 1"}};
      for (const auto& field : defaults)
         block->setFieldText(StringTable_insert(field[0]), nullptr, field[1]);
   }
}

// The instance goes in onRemove; an object never added has none unless a
// caller gave it a shape, which the destructor must not leak either.
z2dShape3D::~z2dShape3D() { destroyShapeInstance(); }

namespace
{
typedef z2dShape3D Shape3D;

// The cast is unchecked, so this is fit only for the callbacks declareFields registers for this
// class.
Shape3D* self(void* object) { return static_cast<Shape3D*>(object); }

/// The three words of a vector field, as given.
Point3F pointField(const char* data)
{
   // Starting from zero gives missing words a value: "5 2" becomes (5, 2, 0).
   Point3F point(0.0f, 0.0f, 0.0f);
   platformSscanf(data, "%g %g %g", &point.x, &point.y, &point.z);
   return point;
}
} // namespace

void z2dShape3D::declareFields()
{
   // The callbacks call the setters, so a value written as a field meets the same checks as one
   // set from code. In a script the shape has to be set before the animation and the detail
   // levels, which need an instance.
   addSingleAccessorField(
       "shape", TypeFilename, Offset(mShapeName, Shape3D),
       [](void* object, const char* data)
       {
          self(object)->setShape(data);
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "animation", TypeString, Offset(mAnimationName, Shape3D),
       [](void* object, const char* data)
       {
          // Starts at the beginning and without a crossfade. A name the shape doesn't have leaves
          // the stored animation name as it was.
          self(object)->playAnimation(data, 0.0f, 0.0f);
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "detailLevel", TypeS32, Offset(mDetailLevel, Shape3D),
       [](void* object, const char* data)
       {
          // Choosing a level this way also sets the intra level back to 1.
          self(object)->setDetailLevel(platformAtoi(data), 1.0f);
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "intraDetailLevel", TypeF32, Offset(mIntraDetailLevel, Shape3D),
       [](void* object, const char* data)
       {
          Shape3D* shape = self(object);
          const S32 level = shape->getShapeInstance() ? shape->getShapeInstance()->currentDetailLevel() : 0;
          shape->setDetailLevel(level, platformAtof(data));
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "shapeAngularVelocity", TypePoint3F, Offset(mAngularVelocity, Shape3D),
       [](void* object, const char* data)
       {
          // Taken as radians a second in stored order, with no conversion, while the stream block
          // holds degrees in script order.
          self(object)->setShapeAngularVelocity(pointField(data));
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "shapeOffset", TypePoint3F, Offset(mOffset, Shape3D),
       [](void* object, const char* data)
       {
          self(object)->setShapeOffset(pointField(data));
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "shapeRotation", TypePoint3F, Offset(mShapeRotation, Shape3D),
       [](void* object, const char* data)
       {
          self(object)->setShapeRotation(pointField(data));
          return false;
       },
       nullptr);
   addSingleAccessorField(
       "shapeScale", TypePoint3F, Offset(mScale, Shape3D),
       [](void* object, const char* data)
       {
          self(object)->setShapeScale(pointField(data));
          return false;
       },
       nullptr);
   Parent::declareFields();
}

//------------------------------------------------------------------------------
// Shape and instance

void z2dShape3D::destroyShapeInstance()
{
   // May be called repeatedly: the destructor comes here again after onRemove, finds no instance
   // and does nothing.
   if (!mShapeInstance)
      return;
   // The thread belongs to the instance and is removed through it, so this has to come before the
   // delete.
   if (mAnimationThread)
      mShapeInstance->removeThread(mAnimationThread);
   mAnimationThread = nullptr;
   delete mShapeInstance;
   mShapeInstance = nullptr;
}

// Resets all 32 trigger bits. There is no check for an instance here; callers must have made sure
// of one.
void z2dShape3D::clearTriggerStates() { mShapeInstance->setTriggerBits(0xFFFFFFFFu, false); }

bool z2dShape3D::setShape(const char* fileName)
{
   // The old shape goes before the new name is looked at, so a failed call leaves the object
   // without an instance. mShapeName changes only on success.
   destroyShapeInstance();
   if (!fileName || !fileName[0])
   {
      Con::printWarning("z2dShape3D::setShape() - Invalid Shape filename specified!");
      return false;
   }
   char expanded[256] = {};
   // If the name can't be expanded it is used as given, cut to 255 characters and terminated by
   // hand, since a copy that fills the buffer may leave no closing zero.
   if (!Con::expandFilename(expanded, sizeof(expanded), fileName))
   {
      platformStrncpy(expanded, fileName, sizeof(expanded) - 1);
      expanded[sizeof(expanded) - 1] = 0;
   }
   // The handle takes over the lock the load took; the instance holds its own.
   const Resource<TSShape> resource(ResourceManager ? ResourceManager->load(expanded) : nullptr);
   ResourceObject* entry = resource.getResourceObject();
   // The resource manager loads files of many kinds; the cast turns away one that loaded but isn't
   // a shape, with the same warning as a missing file.
   TSShape* shape = entry ? dynamic_cast<TSShape*>(entry->mInstance) : nullptr;
   if (!shape)
   {
      Con::printWarning("z2dShape3D::setShape() - Could not load shape '%s'.", expanded);
      return false;
   }
   // The expanded name is kept, so the folder look-ups for skins and textures and the saved block
   // work from the resolved path.
   mShapeName = StringTable_insert(expanded);
   mShapeInstance = new TSShapeInstance(resource, true);
   mShapeInstance->selectDetailLevel(0, 1.0f);
   // A shape without sequences gets no thread. The animation calls take a null mAnimationThread to
   // mean just that.
   if (!shape->sequences.empty())
      mAnimationThread = mShapeInstance->createThread();
   clearTriggerStates();
   return true;
}

void z2dShape3D::onRemove()
{
   destroyShapeInstance();
   Parent::onRemove();
}

void z2dShape3D::copyStateTo(SimObject* target)
{
   // The base class copies its part first, and that part stays copied even if the target turns out
   // not to be a 3D shape.
   Parent::copyStateTo(target);
   z2dShape3D* shape = dynamic_cast<z2dShape3D*>(target);
   if (!shape)
      return;
   // Detail level and animation depend on the target having its instance, so the shape is set
   // before them. The target loads its own instance rather than sharing this one.
   shape->setShape(mShapeName);
   shape->setDetailLevel(mDetailLevel, mIntraDetailLevel);
   shape->setShapeAngularVelocity(mAngularVelocity);
   shape->setShapeOffset(mOffset);
   shape->setShapeRotation(mShapeRotation);
   shape->setShapeScale(mScale);
   // The copy starts its animation from the beginning, not from the point this object has reached.
   if (mAnimationName[0])
      shape->playAnimation(mAnimationName, 0.0f, 0.0f);
}

//------------------------------------------------------------------------------
// Animation

void z2dShape3D::startSequence(S32 sequence, F32 startTime, F32 transitionTime)
{
   // The callers must have checked that instance and thread exist and that the sequence index is
   // in range.
   const TSShape* shape = mShapeInstance->getShape();
   const bool cyclic = (shape->sequences[sequence].flags & ShapeSequence::Cyclic) != 0;
   // In a cycle the end is also the beginning, so a start time of 1 or more is pulled back to
   // 0.9999. A sequence that doesn't repeat may start at 1, its last frame.
   if (startTime > 0.9999f && cyclic)
   {
      Con::printMessage("z2dShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!");
      startTime = 0.9999f;
   }
   else if (startTime < 0.0f)
   {
      Con::printMessage("z2dShape3D::playAnimation() - Cannot set start-time to <0!");
      startTime = 0.0f;
   }
   // Triggers raised by the previous sequence must not be reported as if the new one had raised
   // them.
   clearTriggerStates();
   // A transition time of zero or less switches at once; a positive one blends over that time.
   if (transitionTime > 0.0f)
      mShapeInstance->crossfadeThreadSequence(mAnimationThread, sequence, startTime, transitionTime, true);
   else
      mShapeInstance->setThreadSequence(mAnimationThread, sequence, startTime);
}

bool z2dShape3D::playAnimation(const char* name, F32 startTime, F32 transitionTime)
{
   if (!mShapeInstance)
   {
      Con::printMessage("z2dShape3D::playAnimation() - Cannot play animation without valid shape!");
      return false;
   }
   if (!mAnimationThread)
   {
      Con::printMessage("z2dShape3D::playAnimation() - Cannot play animation; shape has no animations!");
      return false;
   }
   const TSShape* shape = mShapeInstance->getShape();
   const S32 nameIndex = shape->findName(name);
   // The look-up has two steps, from text to an index in the shape's name table and from there to
   // the sequence using that name. Either failing gives -1, since a name may belong to something
   // other than a sequence.
   const S32 sequence = nameIndex < 0 ? -1 : shape->findSequence(nameIndex);
   if (sequence < 0)
   {
      Con::printWarning("z2dShape3D::playAnimationName() - Attempt to play invalid sequence name '%s'.", name);
      return false;
   }
   startSequence(sequence, startTime, transitionTime);
   // Stored only after the sequence has started, so a failed call keeps the earlier name for
   // copyStateTo.
   mAnimationName = StringTable_insert(name);
   return true;
}

bool z2dShape3D::playAnimationSequence(S32 index, F32 startTime, F32 transitionTime)
{
   if (!mShapeInstance)
   {
      Con::printMessage("z2dShape3D::playAnimationSequence() - Cannot play animation sequence without valid shape!");
      return false;
   }
   if (!mAnimationThread)
   {
      Con::printMessage("z2dShape3D::playAnimationSequence() - Cannot play animation; shape has no animations!");
      return false;
   }
   const S32 count = S32(mShapeInstance->getShape()->sequences.size());
   // With three sequences the valid indices are 0 to 2.
   if (index < 0 || index >= count)
   {
      Con::printWarning("z2dShape3D::playAnimationSequence() - Attempt to play animation sequence %d; object only "
                        "has %d animation sequences!",
                        index, count);
      return false;
   }
   startSequence(index, startTime, transitionTime);
   return true;
}

bool z2dShape3D::setTimeScale(F32 scale)
{
   if (!mShapeInstance)
   {
      Con::printMessage("z2dShape3D::setTimeScale() - Cannot set time-scale without valid shape!");
      return false;
   }
   if (!mAnimationThread)
   {
      Con::printMessage("z2dShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!");
      return false;
   }
   // The scale lives on the thread alone, so it is lost when setShape makes a new thread, and it
   // is neither copied nor saved.
   mAnimationThread->setTimeScale(scale);
   return true;
}

bool z2dShape3D::setTriggerActive(bool active)
{
   if (!mShapeInstance)
   {
      Con::printMessage("z2dShape3D::setTriggerActive() - Cannot set trigger status without valid shape!");
      return false;
   }
   mTriggerActive = active;
   // The thread advances even while triggers are off and bits may gather meanwhile. Clearing them
   // here keeps old triggers from being reported when forwarding is switched on.
   clearTriggerStates();
   return true;
}

//------------------------------------------------------------------------------
// Placement

bool z2dShape3D::setShapeRotation(const Point3F& euler)
{
   // Both forms are kept: the angles as they were set, for the field and for copying, and the
   // quaternion, which the tick turns and drawing uses.
   mShapeRotation = euler;
   mRotation.setFromEuler(euler);
   return true;
}

bool z2dShape3D::setShapeAngularVelocity(const Point3F& velocity)
{
   mAngularVelocity = velocity;
   // The squares are compared with the limit, so the smallest speed that counts is 0.01 on an
   // axis: 0.005 squared is 0.000025 and leaves the shape still, 0.02 squared is 0.0004 and turns
   // it.
   mRotating = velocity.x * velocity.x > SmallValue || velocity.y * velocity.y > SmallValue ||
               velocity.z * velocity.z > SmallValue;
   return true;
}

bool z2dShape3D::setShapeOffset(const Point3F& offset)
{
   mOffset = offset;
   return true;
}

bool z2dShape3D::setShapeScale(const Point3F& scale)
{
   // The condition is negated so that a NaN component fails as well. Zero is refused like a
   // negative value, and the previous scale stays in force.
   if (!(scale.x >= SmallValue && scale.y >= SmallValue && scale.z >= SmallValue))
   {
      Con::printWarning("z2dShape3D::setShapeScale() - Scale components cannot be negative!");
      return false;
   }
   mScale = scale;
   return true;
}

//------------------------------------------------------------------------------
// Detail levels

bool z2dShape3D::setDetailLevel(S32 level, F32 intraLevel)
{
   if (!mShapeInstance)
   {
      Con::printMessage("z2dShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!");
      return false;
   }
   const S32 count = mShapeInstance->countDetailLevels();
   // The cast folds two checks into one: -1 becomes 4294967295, which is above any real count, so
   // negative levels are refused together with those too high.
   if (U32(level) >= U32(count))
   {
      Con::printMessage("z2dShape3D::setDetailLevel() - Cannot set detail (%d); valid detail levels are 0 to %d!",
                        level, count - 1);
      return false;
   }
   if (intraLevel < 0.0f || intraLevel > 1.0f)
   {
      Con::printMessage("z2dShape3D::setDetailLevel() - Cannot set intra-detail (%f); must be in the range 0.0 to "
                        "1.0!",
                        double(intraLevel));
      return false;
   }
   // The values are only stored here; renderObject selects them on the instance, so they take
   // effect with the next draw.
   mDetailLevel = level;
   mIntraDetailLevel = intraLevel;
   return true;
}

S32 z2dShape3D::getDetailLevelCount()
{
   if (!mShapeInstance)
   {
      Con::printMessage("z2dShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!");
      return 0;
   }
   return mShapeInstance->countDetailLevels();
}

S32 z2dShape3D::getDetailLevel()
{
   if (!mShapeInstance)
   {
      Con::printMessage("z2dShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!");
      return 0;
   }
   // Asks the instance for the level in use, which can differ from a level stored by
   // setDetailLevel since the last draw.
   return mShapeInstance->currentDetailLevel();
}

F32 z2dShape3D::getDetailIntraLevel()
{
   if (!mShapeInstance)
   {
      Con::printMessage("z2dShape3D::getDetailIntraLevel() - Cannot retrieve detail intra-level without valid shape!");
      return 0.0f;
   }
   return mShapeInstance->intraDetailLevel();
}

//------------------------------------------------------------------------------
// Materials

bool z2dShape3D::setSkin(const char* skinSet, const char* skinName)
{
   if (!mShapeInstance)
   {
      Con::printWarning("z2dShape3D::setSkin() - Cannot set skin without a shape! SkinSet:%s/SkinName:%s", skinSet,
                        skinName);
      return false;
   }
   // The skin's textures are looked for beside the shape file, in a subfolder named after the skin
   // set.
   const char* folder = ResourceManager->getPathOf(mShapeName);
   char baseFolder[256];
   platformSprintf(baseFolder, sizeof(baseFolder), "%s/%s", folder ? folder : "", skinSet);
   // The shape resource can be shared by several objects. With a material list of its own, a new
   // skin changes this object and not the others.
   mShapeInstance->makeOwnMaterialList();
   TSMaterialList* materials = mShapeInstance->getMaterialList();
   for (U32 i = 0; materials && i < materials->getMaterialCount(); i++)
   {
      const char* materialName = materials->getMaterialName(i);
      // A material without a name gives no extension to build a file name from and keeps its
      // texture.
      if (!materialName || !materialName[0])
         continue;
      const char* extension = platformStrrchr(materialName, '.');
      std::string textureName = std::string(baseFolder) + "/" + skinSet;
      // The material's name supplies only the extension. For a shape in data/shapes, skin set orc,
      // skin red and material body.png, the texture is data/shapes/orc/orc.red.png.
      if (extension)
         textureName += std::string(".") + skinName + extension;
      materials->getMaterial(i).load(textureName.c_str(), 4, false);
   }
   return true;
}

Vector<StringTableEntry> z2dShape3D::getTextureFileList()
{
   Vector<StringTableEntry> files;
   if (!mShapeInstance)
   {
      Con::printWarning("z2dShape3D::getTextureFileList() - Cannot get a texture list from an invalid shape");
      return files;
   }
   mShapeInstance->makeOwnMaterialList();
   TSMaterialList* materials = mShapeInstance->getMaterialList();
   for (U32 i = 0; materials && i < materials->getMaterialCount(); i++)
   {
      const TextureEntry* entry = materials->getMaterial(i).getEntry();
      if (!entry || !entry->name || !entry->name[0])
         continue;
      // The entry's name carries no extension, so the endings are tried in this order and the
      // first file that exists is taken. With both orc.jpg and orc.png present, only orc.jpg is
      // listed; with neither, the material is left out.
      for (const char* extension : {".jpg", ".png", ".gif", ".bmp", ".bm8"})
      {
         const std::string file = std::string(entry->name) + extension;
         if (Platform::pathIsFile(file.c_str()))
         {
            files.push_back(StringTable_insert(file.c_str()));
            break;
         }
      }
   }
   const char* folder = ResourceManager->getPathOf(mShapeName);
   const TSShape* shape = mShapeInstance->getShape();
   for (const TSShapeInstance::IflMaterialInstance& ifl : mShapeInstance->mIflMaterialInstances)
   {
      // An animated material list is named through an index into the shape's name table. The index
      // is checked against the table, and one out of range gives an empty name.
      const S32 nameIndex = ifl.iflMaterial ? ifl.iflMaterial->nameIndex : -1;
      const char* name = nameIndex >= 0 && nameIndex < S32(shape->names.size()) ? shape->names[nameIndex] : "";
      // These files are listed by the path built from the shape's folder, without a check that
      // they exist.
      const std::string file = std::string(folder ? folder : "") + "/" + name;
      files.push_back(StringTable_insert(file.c_str()));
   }
   return files;
}

//------------------------------------------------------------------------------
// Tick

bool z2dShape3D::forwardTriggers()
{
   // The watch tells whether the object still exists, so after a callback it is asked before
   // members are touched again.
   const z2dObjectWatch watch(this);
   for (U32 state = 1; state <= TriggerStateCount; state++)
   {
      // A callback may delete the object or give it another shape.
      if (!watch.alive())
         return false;
      // True here means only that the object lives on. With its shape gone there are no more
      // states to report, and the caller tests the instance again itself.
      if (!mShapeInstance)
         return true;
      if (!mShapeInstance->triggerState(state, true))
         continue;
      char number[16];
      // Script arguments are text, so state 5 reaches onAnimationTrigger as "5".
      platformSprintf(number, sizeof(number), "%u", state);
      Con::executeMethodArgs(this, 2, "onAnimationTrigger", number);
   }
   // The loop's own check comes before each state, so a deletion by the callback of the last one
   // is caught only here.
   return watch.alive();
}

void z2dShape3D::integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   PROFILE_SCOPE(Z2D_z2dShape3D_integrateObject);
   // The collision and limit callbacks of the step may delete the object.
   const z2dObjectWatch self(this);
   // The base step moves the object and may run script, so it comes first and the watch is asked
   // before anything else is done.
   Parent::integrateObject(sceneTime, elapsed, stats);
   if (!self.alive())
      return;
   // The shape turns through its 3D rotation only.
   if (getRotation() != 0.0f)
      setRotation(0.0f);
   // The order matters: the thread has to advance before the shape is posed from it, and triggers
   // are forwarded only for the time just passed. A false from forwardTriggers means the object is
   // gone, so the method leaves without touching members.
   if (mShapeInstance && mAnimationThread)
   {
      mAnimationThread->advanceByTime(elapsed);
      mShapeInstance->animateCurrentDetail();
      if (mTriggerActive && !forwardTriggers())
         return;
   }
   // The instance is tested again because a trigger callback may have taken it away.
   if (mShapeInstance && mRotating)
   {
      // The velocity times the step gives the turn for this tick: 1.5 radians a second over 0.032
      // seconds is 0.048 radians. It is added to the quaternion only; mShapeRotation keeps the
      // angles last set.
      QuatF step(mAngularVelocity * elapsed);
      mRotation.mul(step);
      // Rounding in each multiplication moves the quaternion slightly off unit length, and over
      // many ticks the rotation matrix would begin to distort the shape.
      mRotation.normalize();
   }
}

//------------------------------------------------------------------------------
// Drawing

void z2dShape3D::applyWindowViewport(const RectI& previousViewport)
{
   // Without a scene or a window being rendered, the method returns early and the current viewport
   // stays, with no scissor added.
   z2dSceneGraph* scene = getSceneGraph();
   z2dSceneWindow* window = scene ? dynamic_cast<z2dSceneWindow*>(scene->getCurrentRenderWindow()) : nullptr;
   if (!window)
      return;
   const RectF& clip = getWorldClipRect();
   const Point2F first = window->worldToWindowPoint(Point2F(clip.point.x, clip.point.y));
   const Point2F second =
       window->worldToWindowPoint(Point2F(clip.point.x + clip.extent.x, clip.point.y + clip.extent.y));
   // World corners become window positions, then whole pixels counted from the top left of the
   // main window; the casts cut off fractions.
   const Point2I a = window->localToGlobalCoord(Point2I(S32(first.x), S32(first.y)));
   const Point2I b = window->localToGlobalCoord(Point2I(S32(second.x), S32(second.y)));
   // A camera turned upside down maps the corners the other way round.
   const Point2I low(getMin(a.x, b.x), getMin(a.y, b.y));
   // Corners at (300, 50) and (100, 200) give low (100, 50) and high (300, 200), a viewport of 200
   // by 150.
   const Point2I high(getMax(a.x, b.x), getMax(a.y, b.y));
   RectI viewport(low, high - low);
   dgl::applyViewport(viewport);
   // Only the scissor is cut to the window's viewport. Cutting the viewport itself would squeeze
   // the shape into the part still visible instead of hiding the rest.
   RectI scissor = viewport;
   if (!scissor.intersectWith(previousViewport))
      scissor.extent.set(0, 0);
   const S32 windowHeight = Platform::windowExtent().height;
   glEnable(GL_SCISSOR_TEST);
   // OpenGL counts the scissor's y from the bottom of the window. With a height of 600, a
   // rectangle at y 50 that is 150 high starts at 600 - 50 - 150 = 400. The scissor test set here
   // ends with the glPopAttrib in renderObject.
   glScissor(scissor.point.x, windowHeight - scissor.point.y - scissor.extent.y, scissor.extent.x, scissor.extent.y);
}

void z2dShape3D::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   // A comparison result of 0 means equal, so with D3D chosen, in upper or lower case, the shape's
   // OpenGL drawing is skipped and only the base class draws.
   if (!mShapeInstance || !platformStricmp(Con::getVariable("$pref::Video::displayDevice"), "D3D"))
   {
      Parent::renderObject(viewPort, viewIntersection);
      return;
   }
   {
      PROFILE_SCOPE(Z2D_z2dShape3D_renderObject);
      // Quads still waiting in the batch belong behind the shape and need the scene's state, so
      // they are drawn before that state changes.
      z2dQuadBatch::flushPending();
      // The shape is drawn with the fixed matrices and states set below, which a program left
      // bound would bypass.
      MaskShader::getInstance()->unbindProgram();
      // The shape's drawing sets textures, blending, tests and arrays of its
      // own; the scene's state cache must find GL as it left it.
      glPushAttrib(GL_ALL_ATTRIB_BITS);
      // Vertex array settings are client state, which glPushAttrib doesn't cover.
      glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
      const RectI previousViewport = dgl::currentViewport();
      applyWindowViewport(previousViewport);

      // Every depth in the rectangle becomes that of the plane z = 0, so the
      // shape is hidden only by itself. The scene's alpha test would drop
      // the quad's fragments and leave older depths behind.
      glMatrixMode(GL_PROJECTION);
      // Attribute pushes save the matrix mode but not the matrices, so projection and modelview
      // are pushed separately.
      glPushMatrix();
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      glLoadIdentity();
      glDisable(GL_ALPHA_TEST);
      // With the depth test disabled OpenGL wouldn't write depth at all, so it is enabled with a
      // function that always passes.
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_TRUE);
      glDepthFunc(GL_ALWAYS);
      // The quad is meant to leave depth only; with colour writes on it would paint over the
      // scene.
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      glBegin(GL_QUADS);
      // Both matrices are the identity here, so corners at -1 and 1 cover exactly the viewport.
      glVertex3f(-1.0f, -1.0f, 0.0f);
      glVertex3f(-1.0f, 1.0f, 0.0f);
      glVertex3f(1.0f, 1.0f, 0.0f);
      glVertex3f(1.0f, -1.0f, 0.0f);
      glEnd();
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

      const TSShape* shape = mShapeInstance->getShape();
      const Box3F& bounds = shape->bounds;
      // The largest scale is used for the depth planes so that the most stretched axis still fits.
      // A radius of 3 with scale (1, 2, 1) gives planes at -6 and 60.
      const F32 largestScale = getMax(mScale.x, getMax(mScale.y, mScale.z));
      // The view is as wide and high as the unscaled bounds, so a scale of 1 fits them to the
      // rectangle and a scale of 2 draws the shape twice as large within the same view.
      const F32 halfWidth = (bounds.max.x - bounds.min.x) * 0.5f;
      const F32 halfHeight = (bounds.max.y - bounds.min.y) * 0.5f;
      glMatrixMode(GL_PROJECTION);
      // A near plane behind the eye is possible only in a parallel projection, which is why depth
      // doesn't change the size of the shape.
      dgl::setFrustumPlanes(-halfWidth, halfWidth, -halfHeight, halfHeight, -shape->radius * largestScale,
                            shape->radius * 10.0f * largestScale, true);

      glMatrixMode(GL_MODELVIEW);
      MatrixF rotation;
      mRotation.setMatrix(&rotation);
      // OpenGL applies the last transform first: the shape is moved so its centre lies at the
      // origin, then scaled, then turned. In another order it would swing around a point off its
      // centre.
      dgl::multTransform(rotation);
      glScalef(mScale.x, mScale.y, mScale.z);
      const z2dVector& size = getSize();
      // The offset's x and z are divided by the object's width and height, so an x of 5 on an
      // object 10 wide shifts by 0.5; y is used as it is.
      glTranslatef(-(shape->center.x + mOffset.x / size.x), -(shape->center.y + mOffset.y),
                   -(shape->center.z + mOffset.z / size.y));

      // From here depth has to be compared again, otherwise rear parts drawn later would cover the
      // front.
      glDepthFunc(GL_LEQUAL);
      mShapeInstance->selectDetailLevel(mDetailLevel, mIntraDetailLevel);
      // Of the blend colour only the alpha reaches the shape.
      mShapeInstance->setFadeAlpha(getBlendColour().alpha);
      mShapeInstance->renderCurrent();

      // Each matrix mode has its own stack, so the mode is chosen before each pop. Both must be
      // undone here, as glPopAttrib leaves the stacks alone.
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      glPopMatrix();
      // Depth test, scissor and texture environment return to the scene's.
      glPopClientAttrib();
      glPopAttrib();
      dgl::applyViewport(previousViewport);
   }
   // Comes last and with the scene's state restored, so what the base class draws lies over the
   // shape.
   Parent::renderObject(viewPort, viewIntersection);
}
