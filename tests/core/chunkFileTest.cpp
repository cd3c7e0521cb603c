/*
 * Saves chunk trees to disk, loads them back from memory, and feeds the loader hand-built or
 * damaged bytes. The fixture starts the services, the simulation and the chunk mappings for each
 * test, and clears the captured console lines so that a message found later comes from the test
 * itself. Most checks follow one path: build a tree, get its bytes from save, pass them, perhaps
 * altered, to loadBytes, then inspect the returned root. The failure tests also compare the
 * simulation's object count, because a refused file must not leave half-built chunks behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/bitStream.h"
#include "core/chunkFile.h"
#include "core/crc.h"
#include "core/memStream.h"
#include "platform/frameAllocator.h"
#include "resManagerTestSupport.h"
#include "sim/simBase.h"

using namespace restest;
namespace fs = std::filesystem;

namespace
{
class ChunkFileTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      startServices();
      // The frame allocator outlives a single test, so it is set up only once per process, with 3
      // << 20 = 3145728 bytes.
      if (FrameAllocator::getSize() == 0)
         FrameAllocator::init(3 << 20);
      mDir = plxtest::makeScratchDir("chunkFile");
      // Set before the simulation and the resource manager start, so that files saved through
      // prefs() end up in the scratch folder.
      setenv("XDG_DATA_HOME", mDir.c_str(), 1);
      Sim::startUp();
      ResManager::create();
      initChunkMappings();
      lines().clear();
   }
   void TearDown() override
   {
      ResManager::destroy();
      Sim::shutDown();
   }

   std::string prefs(const char* name) { return std::string(getPrefsPath()) + "/" + name; }

   // Returns a registered chunk that the root group holds; adding it to another chunk later moves
   // it there.
   TextChunk* text(const char* value)
   {
      auto* chunk = new TextChunk;
      chunk->mText = StringTable_insert(value);
      EXPECT_TRUE(chunk->addToSim());
      // Chunks no tree takes stay in the root group, which frees them at shut-down.
      Sim::getRootGroup()->addObject(chunk);
      return chunk;
   }

   /// Loads bytes as a chunk file; the root or null.
   SimChunk* loadBytes(const std::string& bytes)
   {
      // The stream reads from this copy, which must live until load returns. The chunks belong to
      // the simulation, not to the local ChunkFile, so the returned root stays usable afterwards.
      std::vector<U8> storage(bytes.begin(), bytes.end());
      MemStream stream(U32(storage.size()), storage.empty() ? nullptr : storage.data(), true, false);
      ChunkFile file;
      return file.load(stream) ? file.getRoot() : nullptr;
   }

   // Returns the bytes as read back from disk, so callers compare what was really written.
   std::string save(SimChunk* root, const char* name)
   {
      ChunkFile file(root);
      EXPECT_TRUE(file.save(prefs(name).c_str()));
      return plxtest::readFile(prefs(name));
   }

   std::string mDir;
};

TEST_F(ChunkFileTest, TextChunkMatchesTheGoldenFile)
{
   std::string bytes = save(text("hello"), "hello.chunk");
   // Stops the test before the fixed offsets below could run past the end: 9 bytes come before the
   // header and 13 make up the body.
   ASSERT_GE(bytes.size(), 9u + 13u);
   EXPECT_EQ(bytes.substr(0, 4), "VCHK");
   EXPECT_EQ(bytes.substr(4, 4), std::string("\x02\x00\x00\x00", 4));
   // A single byte at offset 8 holds the header's length; the header starts at 9 and the body at 9
   // + headerLength.
   U8 headerLength = U8(bytes[8]);
   EXPECT_EQ(bytes.size(), 9u + headerLength + 13u);
   // The body is two little-endian 32-bit fives and the five letters: 4 + 4 + 5 = 13 bytes. The
   // explicit length keeps the zero bytes from ending the literal.
   EXPECT_EQ(bytes.substr(9 + headerLength), std::string("\x05\x00\x00\x00\x05\x00\x00\x00hello", 13));
   // Header: version 2, body size 13, "TEXT", no children, the CRC of the body.
   BitStream header(reinterpret_cast<U8*>(bytes.data()) + 9, headerLength);
   // The bit stream has no field marks, so the values must be read in exactly the order in which
   // they were written.
   EXPECT_EQ(header.readCompressedU32(), 2u);
   EXPECT_EQ(header.readCompressedU32(), 13u);
   char code[256];
   header.readString(code);
   EXPECT_STREQ(code, "TEXT");
   EXPECT_EQ(header.readCompressedU32(), 0u);
   // The checksum covers only the 13 body bytes, starts from 0xFFFFFFFF and is stored without a
   // final inversion.
   EXPECT_EQ(U32(header.readInt(32)), calculateCRC(bytes.data() + 9 + headerLength, 13, 0xFFFFFFFF));
   EXPECT_EQ(bytes, plxtest::readFile(plxtest::dataPath("core/hello.chunk")));
}

TEST_F(ChunkFileTest, TreesRoundTrip)
{
   auto* root = new SimChunk;
   ASSERT_TRUE(root->addToSim());
   Sim::getRootGroup()->addObject(root);
   TextChunk* first = text("first");
   // 300 characters do not fit a one-byte length, so this text shows that longer ones survive too.
   TextChunk* second = text(std::string(300, 'x').c_str());
   root->addObject(first);
   root->addObject(second);
   // An empty text one level further down covers both nesting and a body without characters.
   second->addObject(text(""));
   std::string bytes = save(root, "tree.chunk");

   SimChunk* back = loadBytes(bytes);
   ASSERT_NE(back, nullptr);
   EXPECT_NE(back, root);
   EXPECT_STREQ(back->getClassName(), "SimChunk");
   EXPECT_STREQ(back->getGroup()->getName(), "ChunkFileGroup");
   ASSERT_EQ(back->size(), 2u);
   auto* a = dynamic_cast<TextChunk*>(back->at(0));
   auto* b = dynamic_cast<TextChunk*>(back->at(1));
   ASSERT_TRUE(a && b);
   EXPECT_STREQ(a->mText, "first");
   EXPECT_EQ(std::string(b->mText), std::string(300, 'x'));
   ASSERT_EQ(b->size(), 1u);
   EXPECT_STREQ(dynamic_cast<TextChunk*>(b->at(0))->mText, "");
   // Saving the loaded tree gives the same bytes.
   EXPECT_EQ(save(back, "tree2.chunk"), bytes);
}

TEST_F(ChunkFileTest, UnknownCodesAndNewerVersionsKeepTheirBodies)
{
   // A "TEXT" chunk stored as version 3 and a chunk of an unmapped code.
   InfiniteBitStream header;
   // Builds one chunk: a length byte, the bit-packed header, then the body. The checksum is
   // written as 0 rather than computed, and the loads below are still expected to succeed.
   // Rewinding lets the calls share one header stream.
   auto record = [&](U32 version, const char* code, const std::string& body, U32 children)
   {
      header.rewind();
      header.writeCompressedU32(version);
      header.writeCompressedU32(U32(body.size()));
      header.writeString(code, 4);
      header.writeCompressedU32(children);
      header.writeInt(0, 32);
      std::string out(1, char(header.getPosition()));
      out.append(reinterpret_cast<const char*>(header.getBuffer()), header.getPosition());
      return out + body;
   };
   // Children follow their parent directly, so the count of 1 in the first record makes the "ZZZZ"
   // chunk its child.
   std::string file =
       std::string("VCHK\x02\x00\x00\x00", 8) + record(3, "TEXT", "newer", 1) + record(1, "ZZZZ", "raw", 0);
   SimChunk* root = loadBytes(file);
   ASSERT_NE(root, nullptr);
   EXPECT_TRUE(sawLine("found a 'TEXT' chunk with version 3; highest supported version is 2"));
   EXPECT_TRUE(sawLine("SimChunk::createChunkFromFourCC - encountered unknown fourCC 'ZZZZ'"));
   // Although "TEXT" is a known code, version 3 is above the supported 2, so the chunk is kept as
   // raw bytes instead of being parsed.
   auto* unknown = dynamic_cast<UnknownChunk*>(root);
   ASSERT_NE(unknown, nullptr);
   EXPECT_EQ(std::string(unknown->getData().begin(), unknown->getData().end()), "newer");
   ASSERT_EQ(root->size(), 1u);
   EXPECT_NE(dynamic_cast<UnknownChunk*>(root->at(0)), nullptr);
   // Saved again, both keep code, version and body.
   SimChunk* again = loadBytes(save(root, "unknown.chunk"));
   ASSERT_NE(again, nullptr);
   EXPECT_EQ(again->getChunkFourCC(), SimChunk::fourCCFromText("TEXT"));
   EXPECT_EQ(again->getChunkVersion(), 3u);
   ASSERT_EQ(again->size(), 1u);
   auto* child = dynamic_cast<UnknownChunk*>(again->at(0));
   ASSERT_NE(child, nullptr);
   EXPECT_EQ(child->getChunkFourCC(), SimChunk::fourCCFromText("ZZZZ"));
   EXPECT_EQ(std::string(child->getData().begin(), child->getData().end()), "raw");
}

TEST_F(ChunkFileTest, NonChunkChildrenBecomePlaceholders)
{
   auto* root = new SimChunk;
   ASSERT_TRUE(root->addToSim());
   Sim::getRootGroup()->addObject(root);
   auto* plain = new SimGroup;
   ASSERT_TRUE(plain->addToSim());
   Sim::getRootGroup()->addObject(plain);
   root->addObject(plain);
   root->addObject(text("after"));
   std::string bytes = save(root, "mixed.chunk");
   EXPECT_TRUE(sawLine("ChunkFile::saveInner - got unexpected class 'SimGroup' as child of object"));
   SimChunk* back = loadBytes(bytes);
   ASSERT_NE(back, nullptr);
   // The plain group still takes up a slot in the file. Without it the stored child count would
   // not match, and "after" would not be found at index 1.
   ASSERT_EQ(back->size(), 2u);
   EXPECT_STREQ(dynamic_cast<TextChunk*>(back->at(1))->mText, "after");
}

TEST_F(ChunkFileTest, BadFilesFailWithTheirMessages)
{
   std::string good = save(text("hello"), "good.chunk");
   struct Case
   {
      std::string bytes;
      const char* message;
   };
   std::string past = good, future = good, huge = good, longText = good;
   // Byte 4 is the lowest byte of the little-endian file version, so 1 and 3 lie just below and
   // just above the accepted 2.
   past[4] = 1;
   future[4] = 3;
   // The body is the last 13 bytes; the loop below overwrites both 32-bit numbers in front of the
   // text.
   std::size_t body = good.size() - 13;
   // A text length of 0xFFFFFFFF must not allocate.
   for (std::size_t i = body; i < body + 8; i++)
      longText[i] = char(0xFF);
   // The last two cases cut the file: one loses the final body byte, the other ends right after
   // the header's length byte.
   const Case cases[] = {
       {"VCHX" + good.substr(4), "ChunkFile::load - unexpected header value!"},
       {past, "ChunkFile::load - encountered file header version from the past!"},
       {future, "ChunkFile::load - encountered file header version from the future!"},
       {good.substr(0, good.size() - 1), "ChunkFile::load - a chunk body is cut short."},
       {good.substr(0, 9), "ChunkFile::load - a chunk header is cut short."},
   };
   for (const Case& c : cases)
   {
      lines().clear();
      EXPECT_EQ(loadBytes(c.bytes), nullptr) << c.message;
      EXPECT_TRUE(sawLine(c.message)) << c.message;
   }
   lines().clear();
   SimChunk* damaged = loadBytes(longText);
   // Unlike the cases above, a bad text length does not fail the load: the chunk arrives with an
   // empty text and a message.
   ASSERT_NE(damaged, nullptr);
   EXPECT_STREQ(static_cast<TextChunk*>(damaged)->mText, "");
   EXPECT_TRUE(sawLine("does not fit the chunk"));

   // Every prefix loads or fails without harm.
   S32 objectsBefore = Sim::getObjectCount();
   // The length stops one short of the whole file, so each of these loads must return null and
   // give back any chunk it had created.
   for (std::size_t length = 0; length < good.size(); length++)
      EXPECT_EQ(loadBytes(good.substr(0, length)), nullptr);
   EXPECT_EQ(Sim::getObjectCount(), objectsBefore);
}

TEST_F(ChunkFileTest, NestingIsLimited)
{
   // 300 nested empty chunks, each the only child of the one before.
   InfiniteBitStream header;
   header.writeCompressedU32(1);
   header.writeCompressedU32(0);
   header.writeString("SCHK", 4);
   header.writeCompressedU32(1);
   header.writeInt(0, 32);
   std::string record(1, char(header.getPosition()));
   record.append(reinterpret_cast<const char*>(header.getBuffer()), header.getPosition());
   std::string file = std::string("VCHK\x02\x00\x00\x00", 8);
   // The record announces one child, so each copy becomes the child of the copy before it. The
   // depth limit must end the load before the missing child of the last copy matters.
   for (int i = 0; i < 300; i++)
      file += record;
   S32 objectsBefore = Sim::getObjectCount();
   EXPECT_EQ(loadBytes(file), nullptr);
   EXPECT_TRUE(sawLine("nested deeper than"));
   EXPECT_EQ(Sim::getObjectCount(), objectsBefore);

   // A child count that the rest of the file cannot hold is refused before any child is read.
   header.rewind();
   header.writeCompressedU32(1);
   header.writeCompressedU32(0);
   header.writeString("SCHK", 4);
   // One million children are announced but only two records follow, so the count can be refused
   // by comparing it with the bytes left.
   header.writeCompressedU32(1000000);
   header.writeInt(0, 32);
   std::string many = std::string("VCHK\x02\x00\x00\x00", 8) + char(header.getPosition());
   many.append(reinterpret_cast<const char*>(header.getBuffer()), header.getPosition());
   lines().clear();
   EXPECT_EQ(loadBytes(many + record + record), nullptr);
   EXPECT_TRUE(sawLine("ChunkFile::load - a chunk header is damaged."));
   EXPECT_EQ(Sim::getObjectCount(), objectsBefore);
}
} // namespace
