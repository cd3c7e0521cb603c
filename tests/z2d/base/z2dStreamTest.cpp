// Object-stream blocks: framing, version tables, write keys and damaged
// streams, checked against golden files written from the layout by
// tests/data/z2d/makeStreamGoldens.py. The probe classes below follow the
// pattern every 2D class uses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Z2D/physics/z2dPhysics.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStream.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::countLines;
using z2dtest::lines;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
/// A record embedded by another class's body, like the physics record.
struct ProbeRecord
{
   // No issued key equals this value, so the first save is never mistaken for a repeat.
   U32 lastWriteKey = Z2DStream::UnwrittenKey;
   F32 x = 0.0f;
   F32 y = 0.0f;

   // The table is a function-local static, built on first use. The registration object at
   // namespace scope can therefore reach it during static initialisation, whatever the order. Its
   // one row starts without handlers, and that registration supplies them.
   static z2dStreamBlockTable<ProbeRecord>& getStreamTable()
   {
      static z2dStreamBlockTable<ProbeRecord> table("ProbeRecord", "ZTPR", 3, {{3, 0, nullptr, nullptr}});
      return table;
   }
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
   {
      // A repeat under the same key succeeds without writing a byte.
      if (writeKey == lastWriteKey)
         return true;
      // The key is stored before the block is written, so a nested save that came back to this
      // record would stop at the check above.
      lastWriteKey = writeKey;
      return getStreamTable().saveBlock(this, stream, writeKey, serialiseId);
   }
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keep)
   {
      return getStreamTable().loadBlock(this, stream, scene, loaded, keep);
   }
   static bool save3(ProbeRecord* record, Stream& stream, U32, U32)
   {
      // load3 reads in this same order. The fields carry no tags, so swapping them on one side
      // alone would exchange x and y.
      return stream.write(record->x) && stream.write(record->y);
   }
   static bool load3(ProbeRecord* record, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
   {
      // Both values are read into locals first. A stream that ends after x then leaves the record
      // as it was.
      F32 x, y;
      if (!stream.read(&x) || !stream.read(&y))
         return false;
      record->x = x;
      record->y = y;
      return true;
   }
};
// The body's handlers come from the file that defines it, as for every class.
z2dStreamHandlerRegistration<ProbeRecord> gProbeRecord3(3, &ProbeRecord::load3, &ProbeRecord::save3);

/// The root of a chain: it writes the serialise id first.
struct ProbeBase
{
   // The whole chain shares this one key: derived classes test it, and only the root's saveStream
   // sets it.
   U32 lastWriteKey = Z2DStream::UnwrittenKey;
   U32 serialId = 0;
   S32 number = 0;
   F32 real = 0.0f;
   std::string name;

   virtual ~ProbeBase() = default;
   // A row holds the version, the deprecated flag, the load handler and the save handler. Version
   // 1 can be read but has no save handler, and version 2 is the one written.
   static z2dStreamBlockTable<ProbeBase>& getStreamTable()
   {
      static z2dStreamBlockTable<ProbeBase> table("ProbeBase", "ZTPB", 2,
                                                  {{1, 1, &load1, nullptr}, {2, 0, &load2, &save2}});
      return table;
   }
   virtual bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
   {
      if (writeKey == lastWriteKey)
         return true;
      lastWriteKey = writeKey;
      serialId = serialiseId;
      // The id stands before the first block header and is written once per chain, so the bytes
      // run: id, header id, version, body, then the next class's block.
      if (!stream.write(serialiseId))
         return false;
      return getStreamTable().saveBlock(this, stream, writeKey, serialiseId);
   }
   virtual bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keep)
   {
      U32 id = 0;
      if (!stream.read(&id))
         return false;
      // The id lies outside the block, so it is taken over even when the block after it fails to
      // load.
      serialId = id;
      return getStreamTable().loadBlock(this, stream, scene, loaded, keep);
   }
   // Version 1 stores the number alone. The real value and the name keep whatever the object had
   // before.
   static bool load1(ProbeBase* object, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
   {
      S32 n;
      if (!stream.read(&n))
         return false;
      object->number = n;
      return true;
   }
   static bool save2(ProbeBase* object, Stream& stream, U32, U32)
   {
      if (!stream.write(object->number) || !stream.write(object->real))
         return false;
      stream.writeString(object->name.c_str());
      // The outcome of the string write is taken from the stream's status, which also covers
      // running out of room.
      return stream.getStatus() == Stream::StreamOk;
   }
   static bool load2(ProbeBase* object, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
   {
      S32 n;
      F32 r;
      if (!stream.read(&n) || !stream.read(&r))
         return false;
      // The string is stored as one length byte and its characters, so 255 characters and the
      // terminator are the most this buffer has to hold.
      char text[256];
      stream.readString(text);
      if (stream.getStatus() != Stream::StreamOk)
         return false;
      // Nothing is assigned until every read has succeeded, which is what lets a cut stream leave
      // the whole block unapplied.
      object->number = n;
      object->real = r;
      object->name = text;
      return true;
   }
};

// The second link of the chain. It adds a block with its own header and version after the base
// block, and its body holds another class's complete block between two plain fields.
struct ProbeDerived : ProbeBase
{
   U8 flag = 0;
   ProbeRecord record;
   U32 trailer = 0;

   static z2dStreamBlockTable<ProbeDerived>& getStreamTable()
   {
      static z2dStreamBlockTable<ProbeDerived> table("ProbeDerived", "ZTPD", 1, {{1, 0, &load1, &save1}});
      return table;
   }
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override
   {
      // This test must come before the base call, because the base stores the key. Tested
      // afterwards, the keys would be equal every time and the derived block would never be
      // written. Without it, a repeat would skip the base block yet write the derived one again.
      if (writeKey == lastWriteKey)
         return true;
      if (!ProbeBase::saveStream(stream, writeKey, serialiseId))
         return false;
      return getStreamTable().saveBlock(this, stream, writeKey, serialiseId);
   }
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keep) override
   {
      // The derived block starts where the base block ends, so after a failed base there is no
      // known position to read it from.
      if (!ProbeBase::loadStream(stream, scene, loaded, keep))
         return false;
      return getStreamTable().loadBlock(this, stream, scene, loaded, keep);
   }
   static bool save1(ProbeDerived* object, Stream& stream, U32 writeKey, U32 serialiseId)
   {
      // The record gets the same write key as its owner, so a later save of the record alone under
      // that key writes nothing.
      return stream.write(object->flag) && object->record.saveStream(stream, writeKey, serialiseId) &&
             stream.write(object->trailer);
   }
   static bool load1(ProbeDerived* object, Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keep)
   {
      // Read whole before applying: the embedded record goes to a copy.
      U8 f;
      ProbeRecord r;
      U32 t;
      if (!stream.read(&f) || !r.loadStream(stream, scene, loaded, keep) || !stream.read(&t))
         return false;
      object->flag = f;
      // Only the values are copied. Assigning the whole record would also overwrite its write key
      // with that of the temporary.
      object->record.x = r.x;
      object->record.y = r.y;
      object->trailer = t;
      return true;
   }
};

std::vector<U8> readGolden(const char* name)
{
   const std::string text = plxtest::readFile(plxtest::dataPath(std::string("z2d/") + name));
   return std::vector<U8>(text.begin(), text.end());
}

// These values must match the ones stored in probeChain.bin. The length of the name matters too,
// since the tests that patch bytes count on where the derived block begins.
ProbeDerived goldenProbe()
{
   ProbeDerived probe;
   probe.number = -5;
   probe.real = 1.5f;
   probe.name = "probe";
   probe.flag = 1;
   probe.record.x = 2.0f;
   probe.record.y = -3.0f;
   probe.trailer = 0xDEADBEEF;
   return probe;
}

/// Writes through saveStream into a buffer; the bytes written.
template <class T> std::vector<U8> save(T& object, U32 key, U32 serialId, bool* ok = nullptr)
{
   // The buffer is larger than these objects need and is cut to the stream position afterwards, so
   // a save that was skipped shows up as an empty result.
   std::vector<U8> buffer(4096);
   MemStream stream(U32(buffer.size()), buffer.data(), false, true);
   const bool saved = object.saveStream(stream, key, serialId);
   if (ok)
      *ok = saved;
   buffer.resize(stream.getPosition());
   return buffer;
}

// The bytes are taken by value because the stream needs a writable pointer, while callers pass
// constant golden data. The position tells how far reading got, even when the load fails.
template <class T> bool load(T& object, std::vector<U8> bytes, U32* position = nullptr)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   const bool loaded = object.loadStream(stream, nullptr, nullptr, false);
   if (position)
      *position = stream.getPosition();
   return loaded;
}

class Z2DStreamTest : public Z2DFixture
{
};

TEST_F(Z2DStreamTest, AChainSavesAsTheGoldenFileBaseFirstWithItsEmbeddedRecord)
{
   ProbeDerived probe = goldenProbe();
   bool ok = false;
   // The expected 55 bytes are 4 for the serialise id, 22 for the base block (8 of header and
   // version, 4 + 4 + 6 of body) and 29 for the derived one (8 of header and version, flag 1,
   // record block 16, trailer 4).
   EXPECT_EQ(save(probe, Z2DStream::newWriteKey(), 7, &ok), readGolden("probeChain.bin"));
   EXPECT_TRUE(ok);
   EXPECT_EQ(probe.serialId, 7u);
}

TEST_F(Z2DStreamTest, TheGoldenFileLoadsEveryBlock)
{
   ProbeDerived probe;
   const std::vector<U8> golden = readGolden("probeChain.bin");
   U32 position = 0;
   ASSERT_TRUE(load(probe, golden, &position));
   // Ending exactly at the last byte shows that the reads consume all that the layout holds, with
   // nothing left over.
   EXPECT_EQ(position, golden.size());
   EXPECT_EQ(probe.serialId, 7u);
   EXPECT_EQ(probe.number, -5);
   EXPECT_EQ(probe.real, 1.5f);
   EXPECT_EQ(probe.name, "probe");
   EXPECT_EQ(probe.flag, 1);
   EXPECT_EQ(probe.record.x, 2.0f);
   EXPECT_EQ(probe.record.y, -3.0f);
   EXPECT_EQ(probe.trailer, 0xDEADBEEFu);
   // Loading leaves the write key alone.
   EXPECT_EQ(probe.lastWriteKey, Z2DStream::UnwrittenKey);
   EXPECT_TRUE(lines().empty());
}

TEST_F(Z2DStreamTest, DeprecatedVersionsLoadAndWarnOnlyWhenAsked)
{
   ProbeBase probe;
   ASSERT_TRUE(load(probe, readGolden("probeBaseV1.bin")));
   EXPECT_EQ(probe.number, 42);
   EXPECT_EQ(probe.serialId, 3u);
   EXPECT_TRUE(lines().empty());

   // The file loads the same way with the preference on or off, and only the message depends on
   // it.
   Con::setBoolVariable("$pref::Z2D::warnFileDeprecated", true);
   ASSERT_TRUE(load(probe, readGolden("probeBaseV1.bin")));
   EXPECT_TRUE(sawLine("ProbeBase::loadStream() - Loading Deprecated Version 1! (Save as higher version!)"));
}

TEST_F(Z2DStreamTest, OneWriteKeyWritesAnObjectOnce)
{
   ProbeDerived probe = goldenProbe();
   const U32 key = Z2DStream::newWriteKey();
   EXPECT_FALSE(save(probe, key, 1).empty());
   // A skipped save must still report success, otherwise an owner that meets the same object twice
   // would abort its own save.
   bool ok = false;
   EXPECT_TRUE(save(probe, key, 1, &ok).empty());
   EXPECT_TRUE(ok);
   // The embedded record is written with its owner, not on its own again.
   EXPECT_TRUE(save(probe.record, key, 1, &ok).empty());
   // A new key starts a new pass, so the object is written in full again.
   EXPECT_FALSE(save(probe, Z2DStream::newWriteKey(), 1).empty());
}

TEST_F(Z2DStreamTest, WriteKeysComeFromOneCounterForTheWholeProgram)
{
   // Two scenes never hand out the same key, so an object written for one
   // is written again for the other.
   z2dSceneGraph* first = makeScene();
   z2dSceneGraph* second = makeScene();
   const U32 a = first->newSerialiseKey();
   const U32 b = second->newSerialiseKey();
   EXPECT_NE(a, b);
   EXPECT_NE(a, Z2DStream::UnwrittenKey);
   EXPECT_NE(b, Z2DStream::UnwrittenKey);
   ProbeDerived probe = goldenProbe();
   EXPECT_FALSE(save(probe, a, 1).empty());
   // The second scene's key differs from the stored one, so the object is written again and its
   // serialise id changes from 1 to 2.
   EXPECT_FALSE(save(probe, b, 2).empty());
   EXPECT_EQ(probe.serialId, 2u);
   // Peeking shows the next key without using it up. It is b + 1 because b was the last key handed
   // out and the counter moves in steps of one.
   EXPECT_EQ(Z2DStream::peekWriteKey(), b + 1);
}

TEST_F(Z2DStreamTest, EveryCutOfTheStreamFailsSilentlyAndNoBlockHalfLoaded)
{
   const std::vector<U8> golden = readGolden("probeChain.bin");
   const ProbeDerived expected = goldenProbe();
   // Every length short of the full file is tried, from an empty stream up to one missing byte.
   for (size_t length = 0; length < golden.size(); length++)
   {
      lines().clear();
      ProbeDerived probe;
      // A preset name makes it visible if a failed block were to clear or overwrite the field.
      probe.name = "untouched";
      EXPECT_FALSE(load(probe, std::vector<U8>(golden.begin(), golden.begin() + length))) << length;
      // The blocks print nothing of their own: the caller that asked for the
      // load says what failed.
      EXPECT_TRUE(lines().empty()) << length << ": " << (lines().empty() ? "" : lines().front());
      // Each block is applied whole or not at all.
      const bool baseApplied = probe.number == expected.number;
      EXPECT_EQ(probe.real, baseApplied ? expected.real : 0.0f) << length;
      EXPECT_EQ(probe.name, baseApplied ? expected.name : std::string("untouched")) << length;
      EXPECT_EQ(probe.flag, 0) << length;
      EXPECT_EQ(probe.record.x, 0.0f) << length;
      EXPECT_EQ(probe.trailer, 0u) << length;
   }
}

TEST_F(Z2DStreamTest, HeaderIdIsCheckedBeforeTheVersionAndABadBaseStopsTheChain)
{
   std::vector<U8> golden = readGolden("probeChain.bin");
   // The derived block's id replaced by the record's, with a version no table has.
   std::vector<U8> wrongId = golden;
   // The derived block follows the serialise id (4), base header id (4), version (4), number (4),
   // real (4) and the string (1 length byte and 5 characters): 26 bytes.
   const size_t derivedAt = 26;
   ASSERT_EQ(std::string(wrongId.begin() + derivedAt, wrongId.begin() + derivedAt + 4), "ZTPD");
   // Changing the D to R gives ZTPR, a genuine id that belongs to another table. The next byte is
   // the low byte of the version.
   wrongId[derivedAt + 3] = 'R';
   wrongId[derivedAt + 4] = 99;
   ProbeDerived probe;
   EXPECT_FALSE(load(probe, wrongId));
   EXPECT_TRUE(sawLine("ProbeDerived::loadStream() - Invalid Stream Header ID!"));
   // Had the version been looked up first, the message would have named 99.
   EXPECT_FALSE(sawLine("Version 99"));

   // A base block of an unknown version: the derived block is not read.
   std::vector<U8> badBase = golden;
   // Byte 8 is the low byte of the base version, after the serialise id and the header id at 4
   // bytes each.
   badBase[8] = 9;
   lines().clear();
   U32 position = 0;
   EXPECT_FALSE(load(probe, badBase, &position));
   EXPECT_TRUE(sawLine("ProbeBase::loadStream() - Could not find handler for Version 9!"));
   // Reading stops after the id, header id and version, 12 bytes in. Neither the base body nor the
   // derived block has been touched.
   EXPECT_EQ(position, 12u);
}

TEST_F(Z2DStreamTest, SavingWarnsOnAMissingHandlerOrAFullStream)
{
   ProbeDerived probe = goldenProbe();
   // Ten bytes hold the serialise id and the header id, but only half of the 4-byte version that
   // follows.
   std::vector<U8> small(10);
   MemStream stream(U32(small.size()), small.data(), false, true);
   EXPECT_FALSE(probe.saveStream(stream, Z2DStream::newWriteKey(), 1));
   EXPECT_TRUE(sawLine("ProbeBase::saveStream() - Couldn't Save Stream Header/Version!"));

   // Version 1 of the base has no save handler: a table that wrote it would say so.
   lines().clear();
   // This separate table has version 1 as its current one. Calling saveBlock on it directly leaves
   // the probe's own table and write key check out of the test.
   z2dStreamBlockTable<ProbeBase> oldTable("ProbeBase", "ZTPB", 1, {{1, 1, &ProbeBase::load1, nullptr}});
   std::vector<U8> buffer(64);
   MemStream out(U32(buffer.size()), buffer.data(), false, true);
   EXPECT_FALSE(oldTable.saveBlock(&probe, out, 5, 1));
   EXPECT_TRUE(sawLine("ProbeBase::saveStream() - Could not find handler for Version 1!"));
   // Handlers can only be given to a version that already has a row, so the unknown version 4 is
   // refused with a message.
   EXPECT_FALSE(oldTable.setHandlers(4, nullptr, nullptr));
   EXPECT_TRUE(sawLine("ProbeBase - No stream version 4 to give handlers to!"));
}

// The frozen facts of one table: its four-character header, the version it writes, and its rows in
// order as pairs of version and deprecated flag.
struct TableExpectation
{
   const char* header;
   U32 current;
   std::vector<std::pair<U32, bool>> versions;
};

template <class T> void expectTable(const z2dStreamBlockTable<T>& table, const TableExpectation& expected)
{
   U32 id = 0;
   // Copying the characters into an integer compares the id by its bytes in memory, so no byte
   // order has to be assumed.
   std::memcpy(&id, expected.header, 4);
   EXPECT_EQ(table.getHeaderId(), id);
   EXPECT_EQ(table.getCurrentVersion(), expected.current);
   // The loop below indexes the expected rows by the table's count, so a mismatch has to stop
   // here. The assertion leaves this helper only, and the calling test goes on to its next table.
   ASSERT_EQ(table.getRowCount(), expected.versions.size());
   for (U32 i = 0; i < table.getRowCount(); i++)
   {
      EXPECT_EQ(table.getRow(i).version, expected.versions[i].first);
      EXPECT_EQ(table.getRow(i).deprecated != 0, expected.versions[i].second) << table.getRow(i).version;
   }
}

// The numbers are written out instead of being taken from the tables, so dropping a row that
// stored files rely on, or raising the current version, fails here.
TEST_F(Z2DStreamTest, TheSceneCoreVersionTablesAreFrozen)
{
   expectTable(z2dSceneObject::getStreamTable(), {"2DSO", 11, {{8, true}, {9, false}, {10, false}, {11, false}}});
   expectTable(z2dSceneGraph::getStreamTable(), {"2DSG", 3, {{2, false}, {3, false}}});
   expectTable(z2dPhysics::getStreamTable(), {"2DPM", 5, {{2, true}, {3, true}, {4, true}, {5, false}}});
   // Header ids are stored so that their bytes read as the four characters.
   const U32 id = Z2DStream::headerId("2DSO");
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(&id), 4), "2DSO");
}

TEST_F(Z2DStreamTest, ASceneObjectBlockBeginsWithSerialIdHeaderAndVersion)
{
   z2dSceneObject* object = makeObject();
   // Four different bytes in the id make the byte order visible: 0x01020304 must appear as 4, 3,
   // 2, 1, lowest byte first.
   const std::vector<U8> bytes = save(*object, Z2DStream::newWriteKey(), 0x01020304);
   ASSERT_GE(bytes.size(), 12u);
   const U8 prefix[12] = {4, 3, 2, 1, '2', 'D', 'S', 'O', 11, 0, 0, 0};
   EXPECT_EQ(std::vector<U8>(bytes.begin(), bytes.begin() + 12), std::vector<U8>(prefix, prefix + 12));
   EXPECT_EQ(object->getStreamSerialId(), 0x01020304u);

   // The physics record is embedded in an owner's body and writes no serialise id, so its bytes
   // begin with the header at once.
   z2dPhysics physics;
   const std::vector<U8> physicsBytes = save(physics, Z2DStream::newWriteKey(), 0);
   ASSERT_GE(physicsBytes.size(), 8u);
   const U8 physicsPrefix[8] = {'2', 'D', 'P', 'M', 5, 0, 0, 0};
   EXPECT_EQ(std::vector<U8>(physicsBytes.begin(), physicsBytes.begin() + 8),
             std::vector<U8>(physicsPrefix, physicsPrefix + 8));
}

TEST_F(Z2DStreamTest, ASceneObjectRefusesForeignHeadersAndUnknownVersions)
{
   z2dSceneObject* object = makeObject();
   // Serialise id 1, then the physics header with version 99. Both are wrong for a scene object,
   // and only the header may be reported.
   const U8 physicsBlock[] = {1, 0, 0, 0, '2', 'D', 'P', 'M', 99, 0, 0, 0};
   EXPECT_FALSE(load(*object, std::vector<U8>(physicsBlock, physicsBlock + sizeof(physicsBlock))));
   EXPECT_TRUE(sawLine("z2dSceneObject::loadStream() - Invalid Stream Header ID!"));
   EXPECT_FALSE(sawLine("Version 99"));

   lines().clear();
   // The header is right but the version lies just below the oldest row, 8.
   const U8 version7[] = {1, 0, 0, 0, '2', 'D', 'S', 'O', 7, 0, 0, 0};
   EXPECT_FALSE(load(*object, std::vector<U8>(version7, version7 + sizeof(version7))));
   EXPECT_TRUE(sawLine("z2dSceneObject::loadStream() - Could not find handler for Version 7!"));

   lines().clear();
   // A stream that ends before the header fails without a message.
   EXPECT_FALSE(load(*object, std::vector<U8>{1, 0}));
   EXPECT_TRUE(lines().empty());
}
TEST_F(Z2DStreamTest, PhysicsBodiesLoadFromTheGoldenFilesAndSaveAsVersionFive)
{
   z2dPhysics physics;
   physics.initialise(nullptr, nullptr);
   const std::vector<U8> golden = readGolden("physicsV5.bin");
   // Version 5 stores the full state, so each getter below is checked against a value from the
   // file.
   ASSERT_TRUE(load(physics, golden));
   EXPECT_EQ(std::string(physics.getName()), "hull");
   ASSERT_EQ(physics.getCollisionPolyLocal().size(), 3u);
   EXPECT_EQ(physics.getCollisionPolyLocal()[1].y, -0.5f);
   EXPECT_EQ(physics.getCollisionPolyScale().y, 0.5f);
   EXPECT_EQ(physics.getCollisionCircleScale(), 0.75f);
   EXPECT_FALSE(physics.getCollisionCircleSuperscribed());
   EXPECT_EQ(physics.getConstantForce().y, 20.0f);
   EXPECT_TRUE(physics.getConstantForceGravitic());
   EXPECT_EQ(physics.getForceScale(), 2.0f);
   EXPECT_EQ(physics.getPosition().x, 10.0f);
   EXPECT_EQ(physics.getSize().y, 6.0f);
   EXPECT_EQ(physics.getRotation(), 30.0f);
   EXPECT_TRUE(physics.getPositionTargetActive());
   EXPECT_EQ(physics.getPositionTarget().y, 50.0f);
   EXPECT_FALSE(physics.getRotationTargetActive());
   // Automatic mass is off in this file, so the stored mass 3 and inertia 7 stand instead of being
   // worked out from the density.
   EXPECT_FALSE(physics.getAutoMassInertia());
   EXPECT_EQ(physics.getMass(), 3.0f);
   EXPECT_EQ(physics.getInertia(), 7.0f);
   EXPECT_EQ(physics.getDensity(), 0.02f);
   EXPECT_EQ(physics.getFriction(), 0.4f);
   EXPECT_EQ(physics.getRestitution(), 0.5f);
   EXPECT_EQ(physics.getLinearVelocity().y, 4.0f);
   EXPECT_EQ(physics.getAngularVelocity(), 15.0f);
   EXPECT_EQ(physics.getMaxLinearVelocity(), 500.0f);
   EXPECT_EQ(physics.getMaxAngularVelocity(), 720.0f);
   EXPECT_EQ(physics.getCollisionMaxIterations(), 4u);
   EXPECT_EQ(physics.getCollisionResponse(), Z2DNames::ResponseRigid);
   EXPECT_EQ(physics.getCollisionDetection(), Z2DNames::DetectionFull);
   // Written back, the same bytes.
   EXPECT_EQ(save(physics, Z2DStream::newWriteKey(), 0), golden);
}

TEST_F(Z2DStreamTest, AnOldPhysicsBodyKeepsWhatItDoesNotStore)
{
   z2dPhysics physics;
   physics.initialise(nullptr, nullptr);
   // The settings up to the rotation target have no place in version 2, so the load must leave
   // each of them as set here.
   physics.setCollisionDetection(Z2DNames::DetectionCircle);
   physics.setCollisionResponse(Z2DNames::ResponseBounce);
   physics.setCollisionMaxIterations(7);
   physics.setCollisionCircleScale(0.5f);
   physics.setRotationTarget(45.0f, false, false, false, 1.0f);
   ASSERT_TRUE(load(physics, readGolden("physicsV2.bin")));
   EXPECT_EQ(std::string(physics.getName()), "old");
   EXPECT_EQ(physics.getCollisionDetection(), Z2DNames::DetectionCircle);
   EXPECT_EQ(physics.getCollisionResponse(), Z2DNames::ResponseBounce);
   EXPECT_EQ(physics.getCollisionMaxIterations(), 7u);
   EXPECT_EQ(physics.getCollisionCircleScale(), 0.5f);
   EXPECT_TRUE(physics.getRotationTargetActive());
   EXPECT_EQ(physics.getPosition().y, 2.0f);
   // Automatic mass from the density: a 4 x 4 quad of density 0.5.
   EXPECT_EQ(physics.getMass(), 8.0f);
   EXPECT_EQ(physics.getFriction(), 0.1f);
   EXPECT_EQ(physics.getMaxLinearVelocity(), 100.0f);
}

TEST_F(Z2DStreamTest, AMasslessPhysicsBodyComesBackImmovable)
{
   z2dPhysics physics;
   physics.initialise(nullptr, "pebble");
   physics.setDensity(0.0f);
   // The flag is off when the body is saved, so the set flag on the loaded body below is not
   // simply the saved body's state carried over.
   ASSERT_FALSE(physics.getImmovableFlag());
   const std::vector<U8> bytes = save(physics, Z2DStream::newWriteKey(), 0);
   z2dPhysics loaded;
   loaded.initialise(nullptr, nullptr);
   ASSERT_TRUE(load(loaded, bytes));
   EXPECT_TRUE(loaded.getImmovableFlag());
   EXPECT_EQ(std::string(loaded.getName()), "pebble");
}

TEST_F(Z2DStreamTest, DamagedPhysicsBodiesAreRefusedWhole)
{
   const std::vector<U8> golden = readGolden("physicsV5.bin");
   // One damaged value: an otherwise intact golden file gets a single 32-bit number overwritten at
   // the offset.
   struct Damage
   {
      const char* what;
      size_t offset; // from the start of the block
      U32 value;
   };
   // The body starts after 8 bytes of header and version.
   const Damage damages[] = {
       {"more points than a polygon holds", 8, 65},
       {"a response mode outside its table", 8 + 136, 7},
       {"a response mode of 0", 8 + 136, 0},
       {"a detection mode outside its table", 8 + 140, 4},
   };
   for (const Damage& damage : damages)
   {
      lines().clear();
      std::vector<U8> bytes = golden;
      // The copy replaces four bytes in place and keeps the file's length, so the load can only
      // fail because of the value itself.
      std::memcpy(&bytes[damage.offset], &damage.value, sizeof(damage.value));
      z2dPhysics physics;
      // A name and a position of its own let the test see any part of the damaged body that was
      // applied.
      physics.initialise(nullptr, "bodyLeftAlone");
      physics.setPosition(z2dVector(1, 1));
      EXPECT_FALSE(load(physics, bytes)) << damage.what;
      EXPECT_TRUE(lines().empty()) << damage.what;
      EXPECT_EQ(physics.getPosition().x, 1.0f) << damage.what;
      EXPECT_EQ(std::string(physics.getName()), "bodyLeftAlone") << damage.what;
      // The file's polygon has 3 points, so 4 shows that the polygon present before the load is
      // still there.
      EXPECT_EQ(physics.getCollisionPolyLocal().size(), 4u) << damage.what;
   }
   // Cut anywhere in the body.
   for (size_t length : {size_t(12), size_t(100), golden.size() - 3})
   {
      z2dPhysics physics;
      physics.initialise(nullptr, "bodyLeftAlone");
      EXPECT_FALSE(load(physics, std::vector<U8>(golden.begin(), golden.begin() + long(length)))) << length;
      EXPECT_EQ(std::string(physics.getName()), "bodyLeftAlone") << length;
   }
}
} // namespace
