// The level timer's time texts and the two timed modes' displays, and the hub
// object's layer table, references and time-scale copy.
#include "gameTestEnvironment.h"

#include "game/scriptGlobals.h"
#include "gui/guiTypes.h"

using namespace gametest;

namespace
{
// Sets up the hub object with a scene and statistics, plus the text controls and the text profile
// the timed modes write to. A script version of showTime stores what each spawn point was told to
// display.
class StatisticsTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("new ScriptGlobals(Globals);"
           "new z2dSceneGraph(World);"
           "Globals.scenegraph = World;"
           "new Statistics(Stats);"
           "Globals.setStatistics(Stats);"
           "new BehaviorTemplate(BeSpawnPoint);"
           // In a package that goes with the test: the spawn tests call the real method.
           "package StatisticsHooks {"
           "function BeSpawnPoint::showTime(%this, %text, %good) { %this.shown = %text SPC %good; }"
           "}; activatePackage(StatisticsHooks);"
           "new GuiControlProfile(GuiDefaultProfile); new GuiTextCtrl(lbl_rally) { Profile = GuiDefaultProfile; };"
           "new GuiTextCtrl(lbl_current_time) { Profile = GuiDefaultProfile; };"
           "new GuiControlProfile(MirnTimeDiffTextProfile);");
   }
   void TearDown() override
   {
      // The package must go while the script environment still exists, so this comes before the
      // base teardown.
      eval("deactivatePackage(StatisticsHooks);");
      GameFixture::TearDown();
   }
   /// A spawn point object with its behaviour, numbered.
   void makeSpawnPoint(const std::string& name, int number)
   {
      // The behaviour instance is also kept in $sp under its number, so tests can set its fields
      // and read what it showed.
      eval("new z2dSceneObject(" + name +
           ") { scenegraph = World; };"
           "$b = BeSpawnPoint.createInstance(); $b.number = " +
           std::to_string(number) + "; " + name +
           ".addBehavior($b);"
           "$sp[" +
           std::to_string(number) + "] = $b;");
   }
};

TEST_F(StatisticsTest, ReadableTimes)
{
   // The second argument selects hours and minutes, so 3725 s give 01:02; the third asks for a
   // sign, and zero gets a minus. Without hours the minutes go on past 59, so 4000 s read
   // 66:40.000. A star stands for a time that does not exist.
   const struct
   {
      const char* args;
      const char* text;
   } cases[] = {
       {"83.4567", "01:23.457"},           {"3725, true", "01:02"}, {"-2.5, false, true", "-00:02.500"},
       {"0, false, true", "-00:00.000"},   {"\"*\"", "--:--:--"},   {"4000", "66:40.000"},
       {"1.5, false, true", "+00:01.500"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval(std::string("return Stats.getReadableTime(") + c.args + ");"), c.text) << c.args;
}

TEST_F(StatisticsTest, LevelAndEnvironmentTimes)
{
   EXPECT_EQ(eval("return Stats.getLevelTime();"), "0");
   // The clock is at 0, so a start offset of -4 means 4 s of level time. The environment time adds
   // the total of 10 to that. The offset of 7 is returned only once wholeEnvironment is set.
   eval("Stats.levelStarted = true; Stats.startedWithOffest = -4; Stats.totalTime = 10;"
        "Stats.environmentTimeOffset = 7;");
   EXPECT_EQ(eval("return Stats.getLevelTime() SPC Stats.getEnvironmentTime();"), "4 14");
   EXPECT_EQ(eval("return Stats.getEnvironmentLevelOffset();"), "0");
   eval("Stats.wholeEnvironment = true;");
   EXPECT_EQ(eval("return Stats.getEnvironmentLevelOffset();"), "7");
}

TEST_F(StatisticsTest, RallyShowsTimeInHand)
{
   makeSpawnPoint("First", 1);
   makeSpawnPoint("Second", 2);
   makeSpawnPoint("Third", 9);
   // Numbers count from 1 in the checkpoint list: point 1 has the time 0 and point 2 has 40. The
   // name without an object must be passed over without stopping the points after it.
   eval("new RallyMode(Rally) { checkPoints = \"0 40\"; spawnPoints = \"First Second NoSuchPoint Third\"; };"
        "Stats.levelStarted = true; Stats.startedWithOffest = -35;");
   // Entering at 35 against a checkpoint of 40 leaves 5 s in hand, shown with a minus and marked
   // good. The level time is also 35, so the label shows the same difference.
   eval("$sp[2].activated = true; $sp[2].timeEntered = 35; Rally.onUpdateTick20();");
   EXPECT_EQ(eval("return $sp[2].shown;"), "-00:05.000 1");
   // A number past the checkpoint table has nothing to compare with.
   EXPECT_EQ(eval("return $sp[9].shown;"), "");
   EXPECT_EQ(eval("return lbl_rally.text;"), "-00:05.000");
   auto* profile = dynamic_cast<GuiControlProfile*>(Sim::lookupObject("MirnTimeDiffTextProfile"));
   EXPECT_EQ(profile->fontColors[GuiControlProfile::ColorBase], ColorI(10, 150, 10, 255));
   // Shown once: the entry is gone from the table now.
   eval("$sp[2].shown = \"\"; Rally.onUpdateTick20();");
   EXPECT_EQ(eval("return $sp[2].shown;"), "");
   EXPECT_EQ(eval("return lbl_rally.text;"), "+00:01.000");
   EXPECT_EQ(profile->fontColors[GuiControlProfile::ColorBase], ColorI(190, 10, 10, 255));

   // 45 is 5 s too late. The spawn point is then given zero time in hand and marked not good, not
   // the size of the delay.
   eval("Rally.spawnPoints = \"Second\"; $sp[2].activated = true; $sp[2].timeEntered = 45; Rally.onUpdateTick20();");
   EXPECT_EQ(eval("return $sp[2].shown;"), "-00:00.000 0");
}

TEST_F(StatisticsTest, SpeedRunComparesWithTheOldRun)
{
   makeSpawnPoint("First", 1);
   makeSpawnPoint("Second", 2);
   makeSpawnPoint("Third", 3);
   // The old run has no time for point 1, 12 s for point 2 and no entry for point 3. At 10 s the
   // second shows -2, and the other two show the placeholder and still count as good.
   eval("new SpeedRunMode(Run) { oldSpawnPointTimes = \"* 12\"; spawnPoints = \"First Second Third\"; };"
        "Stats.levelStarted = true; Stats.startedWithOffest = -10; Run.onUpdateTick20();");
   EXPECT_EQ(eval("return $sp[1].shown;"), "--:--:-- 1");
   EXPECT_EQ(eval("return $sp[2].shown;"), "-00:02.000 1");
   EXPECT_EQ(eval("return $sp[3].shown;"), "--:--:-- 1");
   EXPECT_EQ(eval("return lbl_current_time.text;"), "00:10.000");
   // The text is cleared first, so an empty result proves that showTime was not called again.
   eval("Run.noOldSpawnPointTimes = true; $sp[2].shown = \"\"; Run.onUpdateTick20();");
   EXPECT_EQ(eval("return $sp[2].shown;"), "");
}

TEST_F(StatisticsTest, LayerTableReferencesAndTimeScale)
{
   // Both calls are made twice to show that repeating them does not add entries: the table still
   // has 16.
   eval("$LAYERplayer = 12; $LAYER_SPEEDFACTORbackground_3 = 0.5; $LAYER_NODEmain = World;"
        "Globals.storeLayerNodes(); Globals.updateLayerData(); Globals.updateLayerData(); Globals.storeLayerNodes();");
   ScriptGlobals* globals = gScriptGlobals;
   ASSERT_NE(globals, nullptr);
   ASSERT_EQ(globals->getLayerDataCount(), 16u);
   EXPECT_EQ(globals->getLayerDataAt(7)->layer, 12);
   EXPECT_FLOAT_EQ(globals->getLayerDataAt(2)->speedFactor, 0.5f);
   // Setting the speed factor for this entry leaves its layer number at 0, as each variable fills
   // one field.
   EXPECT_EQ(globals->getLayerDataAt(2)->layer, 0);
   EXPECT_EQ(globals->getLayerData(StringTable_insert("main"))->layerNode, Sim::lookupObject("World"));
   EXPECT_EQ(globals->getLayerData(StringTable_insert("rippedEdge"))->index, 14);

   // An unknown name and an object of the wrong type both end as a null reference.
   eval("Globals.setCamera(NoSuchCamera); Globals.setPlayer(Stats);");
   EXPECT_EQ(globals->getCamera(), nullptr);
   EXPECT_EQ(globals->getPlayer(), nullptr);
   // Deleting a referenced object clears the hub's pointer, so it does not dangle.
   eval("Stats.delete();");
   EXPECT_EQ(globals->getStatistics(), nullptr);

   // Zero and negative scales are refused and the last valid one stays in force.
   eval("setTimeScale(0.5); setTimeScale(0); setTimeScale(-2);");
   EXPECT_FLOAT_EQ(globals->getTimeScale(), 0.5f);
   eval("setTimeScale(1);");
   eval("Globals.delete();");
   EXPECT_EQ(gScriptGlobals, nullptr);
}
} // namespace
