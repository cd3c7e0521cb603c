// The material property map as script fills it through "addMaterialMapping":
// the parameter forms, overwriting an entry, and a missing map object.
#include "dgl/materialPropertyMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "sim/simBase.h"

namespace
{
// Drives the material property map through console script, as game scripts would, then inspects
// the C++ entries that result. Each test starts the simulation, creates the map object by script
// if it needs one, and calls addMaterialMapping through eval. The map is then looked up by name
// and its entries are compared field by field. Console output goes through a listener into one
// shared vector, which must be emptied before a test compares it whole.
std::vector<std::string> gLines;
void record(Con::ConsoleLogLevel, const char* text) { gLines.push_back(text); }

class MaterialPropertyMapTest : public testing::Test
{
 protected:
   void SetUp() override
   {
      // The string table, frame allocator and console outlive a test, because TearDown does not
      // shut them down. Each is therefore set up only if that has not been done yet. The
      // simulation and the listener are renewed for every test.
      if (!_StringTable)
         StringTable::create();
      if (FrameAllocator::getSize() == 0)
         FrameAllocator::init(3 << 20);
      if (!Con::isActive())
         Con::init();
      Sim::startUp();
      Con::addOutputListener(record);
      gLines.clear();
   }
   void TearDown() override
   {
      Con::removeOutputListener(record);
      Sim::shutDown();
   }
   static std::string eval(const std::string& script) { return Con::evaluate(script.c_str(), false, nullptr); }
   // Looks the object up on each call. The result is null before the script has created the
   // object, or if the name belongs to an object of another class.
   static MaterialPropertyMap* map()
   {
      return dynamic_cast<MaterialPropertyMap*>(Sim::lookupObject("MaterialPropertyMap"));
   }
};

void expectColour(const ColorF& got, F32 r, F32 g, F32 b, F32 a, const char* what)
{
   EXPECT_FLOAT_EQ(got.red, r) << what;
   EXPECT_FLOAT_EQ(got.green, g) << what;
   EXPECT_FLOAT_EQ(got.blue, b) << what;
   EXPECT_FLOAT_EQ(got.alpha, a) << what;
}
} // namespace

TEST_F(MaterialPropertyMapTest, ParametersFillTheEntry)
{
   // Without a map object the command returns 0 and reports one error, and the script itself goes
   // on.
   EXPECT_EQ(eval("return addMaterialMapping(\"rock\", \"detail: details/rockd\");"), "0");
   EXPECT_EQ(gLines, std::vector<std::string>{"Error, cannot find the global material map object"});

   eval("new MaterialPropertyMap(MaterialPropertyMap);");
   ASSERT_NE(map(), nullptr);
   // The five colour numbers fill two colours: red, green and blue are shared, the fourth is the
   // alpha of color1 and the fifth that of color2. The other parameters vary the spacing after the
   // prefix: a space, a tab or nothing.
   EXPECT_EQ(eval("return addMaterialMapping(\"rock\", \"detail: details/rockd\", \"color: 1 0.5 0 1 0.25\","
                  " \"environment:\tenv/sky 0.4\", \"Sound:3\", \"\");"),
             "1");
   const MaterialPropertyMap::MapEntry* rock = map()->getMapEntry("ROCK");
   ASSERT_NE(rock, nullptr) << "names compare without case";
   EXPECT_STREQ(rock->detailMap, "details/rockd");
   EXPECT_STREQ(rock->environMap, "env/sky");
   EXPECT_FLOAT_EQ(rock->environReflectance, 0.4f);
   EXPECT_EQ(rock->sound, 3) << "prefixes ignore case";
   expectColour(rock->color1, 1, 0.5f, 0, 1, "color1");
   expectColour(rock->color2, 1, 0.5f, 0, 0.25f, "color2");

   // Missing colour numbers are 0; a new entry starts with sound -1 and opaque black.
   eval("addMaterialMapping(\"sand\", \"color: 0.2\");");
   const MaterialPropertyMap::MapEntry* sand = map()->getMapEntry("sand");
   ASSERT_NE(sand, nullptr);
   // The missing alpha also becomes 0, so giving a short colour replaces the opaque default.
   expectColour(sand->color1, 0.2f, 0, 0, 0, "short colour");
   EXPECT_EQ(sand->sound, -1);
   EXPECT_EQ(sand->detailMap, nullptr);
   // Indices follow the order of adding: "rock" has 0 and "sand" has 1. An index past the end
   // gives null and an unknown name gives -1.
   EXPECT_EQ(map()->getIndexFromName("sand"), 1);
   EXPECT_EQ(map()->getMapEntryFromIndex(1), sand);
   EXPECT_EQ(map()->getMapEntryFromIndex(2), nullptr);
   EXPECT_EQ(map()->getIndexFromName("clay"), -1);
}

TEST_F(MaterialPropertyMapTest, MappingAgainOverwritesButKeepsWhatIsNotGiven)
{
   eval("new MaterialPropertyMap(MaterialPropertyMap);"
        "addMaterialMapping(\"rock\", \"detail: d1\", \"color: 1 1 1 1 1\", \"sound: 7\");");
   // Drops the output of the first mapping, so that only the warnings of the second are compared.
   gLines.clear();
   // An unknown parameter only causes a warning; the overwrite still takes place.
   eval("addMaterialMapping(\"rock\", \"shiny: yes\");");
   EXPECT_EQ(gLines, (std::vector<std::string>{"Warning, overwriting material properties for: rock",
                                               "Warning, misunderstood material parameter: shiny: yes in "
                                               "materialEntry rock"}));
   const MaterialPropertyMap::MapEntry* rock = map()->getMapEntry("rock");
   ASSERT_NE(rock, nullptr);
   // The fields differ here: an overwrite without a detail parameter resets the detail map to
   // null, while sound and colours keep their earlier values.
   EXPECT_EQ(rock->detailMap, nullptr) << "the detail map is cleared";
   EXPECT_EQ(rock->sound, 7);
   expectColour(rock->color1, 1, 1, 1, 1, "kept colour");
   EXPECT_EQ(map()->getIndexFromName("rock"), 0) << "still one entry";
}
