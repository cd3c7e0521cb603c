// Material lists: the binary and text forms and their round trips, damaged
// streams, copies, and loading textures from image files made by a standard
// tool.
#include "dgl/materialList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dglFixtures.h"
#include "harness/testEnvironment.h"

namespace
{

// Checks that a material list can be written, read back, copied and used to load textures. Lists
// pass through in-memory streams: bytesOf captures what the writer produced, readInto hands bytes
// back to the reader, and names turns the result into strings that can be compared. The damage
// test starts from one good binary stream and alters copies of it. The texture test needs the
// resource manager to exist before a folder is added to it, and destroys it at the end.
class MaterialListTest : public TexturesAndConsole
{
 protected:
   static std::vector<U8> bytesOf(const MaterialList& list, bool text)
   {
      // 65536 bytes leave ample room for these short lists. The stream position after writing is
      // the number of bytes produced, so the resize cuts off the unused tail.
      std::vector<U8> buffer(1 << 16);
      MemStream stream(U32(buffer.size()), buffer.data());
      EXPECT_TRUE(text ? list.writeText(stream) : list.write(stream));
      buffer.resize(stream.getPosition());
      return buffer;
   }
   // The bytes are taken by value because the stream works on a mutable pointer. The caller's
   // vector stays intact and can be read again.
   static bool readInto(MaterialList& list, std::vector<U8> bytes)
   {
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      return list.read(stream);
   }
   static std::vector<std::string> names(const MaterialList& list)
   {
      std::vector<std::string> out;
      // A null name is shown as "(null)", since a std::string must not be built from a null
      // pointer.
      for (U32 i = 0; i < list.getMaterialCount(); i++)
         out.push_back(list.getMaterialName(i) ? list.getMaterialName(i) : "(null)");
      return out;
   }
};
} // namespace

TEST_F(MaterialListTest, BinaryAndTextFormsRoundTripKeepingTheNamesAfterTheirFolders)
{
   MaterialList list;
   list.addMaterial("textures/rock");
   list.addMaterial("grass");
   list.addMaterial("deep\\water.png");

   const std::vector<U8> binary = bytesOf(list, false);
   EXPECT_EQ(binary[0], 1u) << "version";
   U32 count = 0;
   // Byte 0 is the version and bytes 1 to 4 hold the count. That offset is not aligned for a U32,
   // hence the memcpy.
   std::memcpy(&count, &binary[1], 4);
   EXPECT_EQ(count, 3u);
   // The first name's length byte follows the count directly: 13 for "textures/rock".
   EXPECT_EQ(binary[5], std::strlen("textures/rock")) << "length-prefixed names";
   MaterialList fromBinary;
   ASSERT_TRUE(readInto(fromBinary, binary));
   // Both slash kinds end a folder, and the extension of "water.png" stays.
   EXPECT_EQ(names(fromBinary), (std::vector<std::string>{"rock", "grass", "water.png"}));

   const std::vector<U8> text = bytesOf(list, true);
   // The writer keeps the folders: the full paths go out and only getMaterialName drops them. Each
   // name ends in CR LF, and one more CR LF closes the list.
   EXPECT_EQ(std::string(text.begin(), text.end()), "textures/rock\r\ngrass\r\ndeep\\water.png\r\n\r\n");
   MaterialList fromText;
   ASSERT_TRUE(readInto(fromText, text));
   EXPECT_EQ(names(fromText), names(fromBinary));

   // A stream whose first byte is a letter is the text form; it ends at an
   // empty line or at the end of the stream.
   const std::string lines = "rock\ngrass\n\nnot read";
   MaterialList textLines;
   ASSERT_TRUE(readInto(textLines, std::vector<U8>(lines.begin(), lines.end())));
   EXPECT_EQ(names(textLines), (std::vector<std::string>{"rock", "grass"}));
   const std::string unterminated = "a/b/sand";
   // The list still holds "rock" and "grass" here, so this also shows that reading replaces
   // earlier names instead of adding to them.
   ASSERT_TRUE(readInto(textLines, std::vector<U8>(unterminated.begin(), unterminated.end())));
   EXPECT_EQ(names(textLines), (std::vector<std::string>{"sand"}));

   std::vector<U8> streamText(text);
   MemStream stream(U32(streamText.size()), streamText.data(), true, false);
   // The static form returns a list on the heap that the caller must delete.
   MaterialList* created = MaterialList::readText(stream);
   EXPECT_EQ(names(*created), names(fromText));
   delete created;
}

TEST_F(MaterialListTest, DamagedBinaryStreamsAreRefused)
{
   MaterialList list;
   list.addMaterial("rock");
   list.addMaterial("grass");
   const std::vector<U8> good = bytesOf(list, false);
   // Overwrites only the four count bytes, so the names that follow still describe two materials.
   const auto withCount = [&](U32 count)
   {
      std::vector<U8> b = good;
      std::memcpy(&b[1], &count, 4);
      return b;
   };
   // When message is true, exactly one console line is expected. When it is false, the output is
   // not checked.
   struct Case
   {
      const char* name;
      std::vector<U8> bytes;
      bool message;
   };
   // The streams fail at successive points: before the version, inside the count, at the count
   // itself, then in the names. The last case drops two bytes, so "grass" announces five
   // characters but has three left.
   const std::vector<Case> cases = {
       {"empty", {}, false},
       {"no count", {1, 2, 0}, false},
       // A count the stream cannot hold is refused before room is made for it.
       {"count beyond the stream", withCount(0x7FFFFFFF), true},
       {"one name too many", withCount(3), false},
       {"empty name", {1, 1, 0, 0, 0, 0, U8('x')}, false},
       {"name cut short", std::vector<U8>(good.begin(), good.end() - 2), false},
   };
   for (const Case& c : cases)
   {
      // Emptied for each case, so that the count of one line below belongs to this stream alone.
      lines().clear();
      MaterialList read;
      EXPECT_FALSE(readInto(read, c.bytes)) << c.name;
      if (c.message)
      {
         ASSERT_EQ(lines().size(), 1u) << c.name;
         // A result of 0 from rfind with start position 0 means the line begins with this prefix.
         EXPECT_EQ(lines()[0].rfind("MaterialList::read - ", 0), 0u) << lines()[0];
      }
   }
}

TEST_F(MaterialListTest, TexturesLoadFromTheFolderAndCopiesShareThem)
{
   ResManager::create();
   // grass.png was made by ImageMagick: convert -size 8x8 xc:green grass.png
   ResourceManager->addPath(plxtest::dataPath("dgl/materials").c_str());
   MaterialList list;
   list.addMaterial("grass");
   list.addMaterial("");
   list.setTextureType(TexBitmapKeep);
   EXPECT_TRUE(list.loadAllTextures(plxtest::dataPath("dgl/materials").c_str()))
       << "a material without a name needs no texture";
   ASSERT_FALSE(list.getMaterial(0).isNull());
   EXPECT_EQ(list.getMaterial(0).getEntry()->type, U32(TexBitmapKeep));

   MaterialList copy(list);
   // The copy refers to the same entry as the list, so the entry counts two references.
   EXPECT_EQ(copy.getMaterial(0).getEntry(), list.getMaterial(0).getEntry());
   EXPECT_EQ(list.getMaterial(0).getEntry()->refCount, 2);
   EXPECT_EQ(copy.getTextureType(), U32(TexBitmapKeep));

   list.addMaterial("rock");
   // One missing image makes the whole call return false.
   EXPECT_FALSE(list.loadAllTextures(plxtest::dataPath("dgl/materials").c_str())) << "no rock image";
   EXPECT_TRUE(lines().size() >= 1 && lines().back().find("Could not locate texture") != std::string::npos);

   list.unloadTextures();
   EXPECT_TRUE(list.getMaterial(0).isNull());
   EXPECT_EQ(list.getMaterialCount(), 3u) << "names stay";
   EXPECT_FALSE(list.loadMaterial(7, nullptr)) << "an index past the end";
   const char* const given[] = {"a", nullptr, "c"};
   MaterialList fromNames(3, given);
   // A null in the array remains a null name at its own index, so "c" keeps index 2.
   EXPECT_EQ(names(fromNames), (std::vector<std::string>{"a", "(null)", "c"}));
   ResManager::destroy();
}
