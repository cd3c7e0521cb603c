#pragma once
// Versioned object-stream blocks of the 2D classes.
//
// An object is stored as one block per class of its inheritance chain, base
// class first:
//
//    [U32 serialise id]  only in the block of the root scene-object class
//    U32 header id       four ASCII characters in reading order ("2DSO")
//    U32 version         the version of the body that follows
//    body                written and read by that version's handlers
//
// Every number is little-endian. A class that embeds another streamable record
// (the scene object embeds its physics) writes that record's whole block,
// header and version included, inside its own body.
//
// Each class keeps one static z2dStreamBlockTable: its header id, the version
// it writes, and a row per version it can read. A class's two virtual
// operations follow one pattern:
//
//    bool Derived::saveStream(Stream& s, U32 writeKey, U32 serialiseId)
//    {
//       if (writeKey == getLastWriteKey())        // written in this save already
//          return true;
//       if (!Parent::saveStream(s, writeKey, serialiseId))
//          return false;
//       return smStreamTable.saveBlock(this, s, writeKey, serialiseId);
//    }
//    bool Derived::loadStream(Stream& s, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
//    {
//       if (!Parent::loadStream(s, scene, loaded, keepDrawOrder))
//          return false;
//       return smStreamTable.loadBlock(this, s, scene, loaded, keepDrawOrder);
//    }
//
// The root class of a chain records the write key instead of calling a parent
// (and the root scene-object class writes or reads the serialise id first).
//
// The version rows are fixed by each class's table; the body handlers of a
// row are given by the file that defines the body, through a static
// z2dStreamHandlerRegistration. A load handler reads its whole body before it
// changes the object, so a damaged block leaves the object as it was; a
// chain that fails part-way has its earlier (base) blocks applied, so loaders
// load into new objects and discard them when the load fails.
#include <initializer_list>

#include "Z2D/base/z2dVector.h"
#include "core/stream.h"
#include "core/tVector.h"

class z2dSceneGraph;
class z2dSceneObject;

/// A scene object's mount as its block holds it.
struct z2dMountRecord
{
   U8 mounted = 0;
   U32 parentSerialId = 0;
   z2dVector offset;
   F32 force = 0.0f;
   U8 trackRotation = 1;
   F32 angle = 0.0f;
   U8 owned = 1;
   U8 inheritAttributes = 1;
};

/// A mount read from a child's block before the block of its parent: made
/// once the parent is loaded, as if the parent had come first.
struct z2dWaitingMount
{
   z2dSceneObject* child = nullptr;
   /// The child's id, to tell whether a callback of the load deleted it.
   U32 childId = 0;
   /// The version of the child's block.
   U32 version = 0;
   z2dMountRecord mount;
};

/// The objects a scene load has made so far, in the order it made them (a
/// tile map's layers follow their map), searched by serialise id to re-link
/// mounts, and the mounts that wait for a parent further on. Script
/// callbacks of the load may delete any of them: those are dropped before
/// the list is read (the scene objects define these operations).
class z2dLoadedObjects
{
 public:
   /// Appends an object the load has made.
   void add(z2dSceneObject* object);
   /// Takes back the objects added after the first count.
   void truncate(U32 count);
   /// How many were added and not taken back (deleted ones too, until the
   /// list is next read).
   U32 size() const { return mObjects.size(); }
   /// The object added at that index; null when a callback deleted it.
   z2dSceneObject* at(U32 index);
   /// The first object added under that serialise id that is still
   /// registered and in the scene being loaded, other than self; null when
   /// none.
   z2dSceneObject* find(U32 serialId, const z2dSceneObject* self, const z2dSceneGraph* scene);
   /// Mounts the waiting children on the objects added from index first on,
   /// each parent in the order added and its children in the order read. A
   /// mount whose child or parent a callback took out of the scene (deleted,
   /// removed, moved to another) is dropped; false when any other fails.
   bool mountWaitingChildren(U32 first, z2dSceneGraph* scene);

   Vector<z2dWaitingMount> waitingMounts;

 private:
   /// Forgets the objects deleted since the last check.
   void forgetDeleted();

   Vector<z2dSceneObject*> mObjects;
   /// The ids of the objects, to tell whether a callback deleted one.
   Vector<U32> mIds;
   /// The scene objects' deletion count when the list was last checked.
   U32 mGoneAtCheck = 0;
};

namespace Z2DStream
{
/// The U32 whose little-endian bytes are the four characters in order.
constexpr U32 headerId(const char (&text)[5])
{
   return U32(U8(text[0])) | (U32(U8(text[1])) << 8) | (U32(U8(text[2])) << 16) | (U32(U8(text[3])) << 24);
}

/// The write key every object starts with: never handed out by newWriteKey.
constexpr U32 UnwrittenKey = 1;

/// A key for one save operation. Keys come from one counter for the whole
/// program, so two saves (of any scenes, copies or clones) never share a key
/// and an object written by one is never skipped by another. Never 0 or 1.
U32 newWriteKey();
/// The key newWriteKey gives next (for inspection).
U32 peekWriteKey();

/// The setting that switches the deprecated-version warnings on.
bool warnDeprecated();

// The framing and its six warnings, shared by every table. Each message
// begins with the class name.
bool writeHeader(Stream& stream, const char* className, U32 headerId, U32 version);
/// Reads header id and version; false on a short read (silently) or a wrong
/// header id (with its warning), before the version is looked at.
bool readHeader(Stream& stream, const char* className, U32 headerId, U32& version);
void warnMissingHandler(const char* className, bool loading, U32 version);
void warnDeprecatedVersion(const char* className, bool loading, U32 version);
/// A registration for a version the table does not have.
void warnUnknownRegistration(const char* className, U32 version);
} // namespace Z2DStream

/// One row of a class's version table. A row whose handlers are not set yet
/// answers like a missing row.
template <class T> struct z2dStreamVersionHandler
{
   typedef bool (*LoadHandler)(T* object, Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded,
                               bool keepDrawOrder);
   typedef bool (*SaveHandler)(T* object, Stream& stream, U32 writeKey, U32 serialiseId);

   U32 version;
   U8 deprecated;
   LoadHandler load;
   SaveHandler save;
};

template <class T> class z2dStreamBlockTable
{
 public:
   typedef z2dStreamVersionHandler<T> Row;

   z2dStreamBlockTable(const char* className, const char (&headerText)[5], U32 currentVersion,
                       std::initializer_list<Row> rows)
       : mClassName(className), mHeaderId(Z2DStream::headerId(headerText)), mCurrentVersion(currentVersion)
   {
      for (const Row& row : rows)
         mRows.push_back(row);
   }

   const char* getClassName() const { return mClassName; }
   U32 getHeaderId() const { return mHeaderId; }
   U32 getCurrentVersion() const { return mCurrentVersion; }
   U32 getRowCount() const { return mRows.size(); }
   const Row& getRow(U32 index) const { return mRows[index]; }
   /// The first row of that version, or null.
   const Row* findRow(U32 version) const
   {
      for (U32 i = 0; i < mRows.size(); i++)
         if (mRows[i].version == version)
            return &mRows[i];
      return nullptr;
   }

   /// Gives the row of a version its body handlers; false (with a warning)
   /// when the table has no such version.
   bool setHandlers(U32 version, typename Row::LoadHandler load, typename Row::SaveHandler save)
   {
      for (U32 i = 0; i < mRows.size(); i++)
         if (mRows[i].version == version)
         {
            mRows[i].load = load;
            mRows[i].save = save;
            return true;
         }
      Z2DStream::warnUnknownRegistration(mClassName, version);
      return false;
   }

   /// Header, version and the current version's body.
   bool saveBlock(T* object, Stream& stream, U32 writeKey, U32 serialiseId) const
   {
      if (!Z2DStream::writeHeader(stream, mClassName, mHeaderId, mCurrentVersion))
         return false;
      const Row* row = findRow(mCurrentVersion);
      if (!row || !row->save)
      {
         Z2DStream::warnMissingHandler(mClassName, false, mCurrentVersion);
         return false;
      }
      if (row->deprecated && Z2DStream::warnDeprecated())
         Z2DStream::warnDeprecatedVersion(mClassName, false, mCurrentVersion);
      return row->save(object, stream, writeKey, serialiseId);
   }

   /// Header, version and the body of the version found.
   bool loadBlock(T* object, Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) const
   {
      U32 version = 0;
      if (!Z2DStream::readHeader(stream, mClassName, mHeaderId, version))
         return false;
      const Row* row = findRow(version);
      if (!row || !row->load)
      {
         Z2DStream::warnMissingHandler(mClassName, true, version);
         return false;
      }
      if (row->deprecated && Z2DStream::warnDeprecated())
         Z2DStream::warnDeprecatedVersion(mClassName, true, version);
      // A body that cannot be read whole fails quietly: the caller that
      // asked for the load reports it once.
      return row->load(object, stream, scene, loaded, keepDrawOrder);
   }

 private:
   const char* mClassName;
   U32 mHeaderId;
   U32 mCurrentVersion;
   Vector<Row> mRows;
};

/// Gives one version of a class's table its body handlers, from the file that
/// defines the body:
///    static z2dStreamHandlerRegistration<z2dPhysics> gVersion5(5, &loadVersion5, &saveVersion5);
/// The class's getStreamTable() returns its table.
template <class T> struct z2dStreamHandlerRegistration
{
   z2dStreamHandlerRegistration(U32 version, typename z2dStreamVersionHandler<T>::LoadHandler load,
                                typename z2dStreamVersionHandler<T>::SaveHandler save)
   {
      T::getStreamTable().setHandlers(version, load, save);
   }
};
