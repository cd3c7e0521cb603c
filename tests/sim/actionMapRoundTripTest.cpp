// An input map written by an action map and run again with exec gives back the
// same bindings: same commands, flags, dead zones and scales, and the same text
// when it is written a second time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/consoleFunctions.h"
#include "console/scriptHash.h"
#include "core/resManager.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "sim/actionMap.h"
#include "harness/simTestEnvironment.h"

namespace
{
class ActionMapRoundTrip : public simtest::SimFixture
{
 protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      home = plxtest::makeScratchDir("actionmapRoundTrip");
      setenv("XDG_DATA_HOME", home.c_str(), 1);
      Con::setVariable("$Game::CompanyName", "");
      Con::setVariable("$Game::ProductName", "RoundTrip");
      ResManager::create();
      // Input maps are plain script files, outside any list of known compiled scripts.
      Con::resetScriptExecution();
      ScriptHash::setEnabled(false);
   }
   void TearDown() override
   {
      ActionMap::clearHeldInputs();
      ResManager::destroy();
      SimFixture::TearDown();
   }

   static std::string eval(const std::string& text) { return Con::evaluate(text.c_str()); }

   std::string home;
};
} // namespace

TEST_F(ActionMapRoundTrip, SavedMapRunAgainRestoresEveryBinding)
{
   eval("new ActionMap(PlayMap);"
        "new ScriptObject(Player);"
        "PlayMap.bind(keyboard, \"shift a\", moveLeft);"
        "PlayMap.bind(keyboard, \"ctrl-alt f5\", quickSave);"
        "PlayMap.bind(keyboard, space, jump);"
        "PlayMap.bindCmd(keyboard, \"ctrl c\", \"echo(\\\"copy \\\" @ $x);\", \"\");"
        "PlayMap.bindCmd(keyboard, escape, \"\", \"quit();\");"
        "PlayMap.bind(mouse0, xaxis, S, 0.5, yaw);"
        "PlayMap.bind(mouse0, yaxis, I, pitch);"
        "PlayMap.bind(mouse0, button1, fire);"
        "PlayMap.bind(joystick1, zaxis, \"DSI\", \"-0.1 0.2\", 2.5, throttle);"
        "PlayMap.bindObj(keyboard, e, use, Player);");
   const std::string path = std::string(getPrefsPath("playBinds.cs"));
   eval("PlayMap.save(\"" + path + "\");");
   const std::string written = plxtest::readFile(path);
   ASSERT_EQ(written.rfind("// Corvid Input Map File\n", 0), 0u) << written;

   // Gone, then back from the file.
   eval("PlayMap.delete();");
   ASSERT_EQ(eval("return isObject(PlayMap);"), "0");
   eval("exec(\"" + path + "\");");
   ASSERT_EQ(eval("return isObject(PlayMap);"), "1") << written;

   struct Case
   {
      const char* query;
      const char* expected;
   };
   const Case cases[] = {
       {"PlayMap.getCommand(keyboard, \"shift a\")", "moveLeft"},
       {"PlayMap.getCommand(keyboard, \"ctrl-alt f5\")", "quickSave"},
       {"PlayMap.getCommand(keyboard, space)", "jump"},
       {"PlayMap.getCommand(keyboard, \"ctrl c\")", "echo(\"copy \" @ $x);\t"},
       {"PlayMap.getCommand(keyboard, escape)", "\tquit();"},
       {"PlayMap.getCommand(mouse0, xaxis)", "yaw"},
       {"PlayMap.getScale(mouse0, xaxis)", "0.5"},
       {"PlayMap.isInverted(mouse0, yaxis)", "1"},
       {"PlayMap.isInverted(mouse0, xaxis)", "0"},
       {"PlayMap.getCommand(mouse0, button1)", "fire"},
       {"PlayMap.getCommand(joystick1, zaxis)", "throttle"},
       {"PlayMap.getDeadZone(joystick1, zaxis)", "-0.1 0.2"},
       {"PlayMap.getScale(joystick1, zaxis)", "2.5"},
       {"PlayMap.isInverted(joystick1, zaxis)", "1"},
       // The object target is not part of the file: the binding comes back as a function.
       {"PlayMap.getCommand(keyboard, e)", "use"},
       {"PlayMap.getCommand(keyboard, a)", ""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(std::string("return ") + c.query + ";"), c.expected) << c.query;

   // Writing the restored map gives the same file.
   const std::string again = std::string(getPrefsPath("playBinds2.cs"));
   eval("PlayMap.save(\"" + again + "\");");
   EXPECT_EQ(plxtest::readFile(again), written);
}

TEST_F(ActionMapRoundTrip, ExecReplacesAMapOfTheSameNameAndAppendedMapsComeBackTogether)
{
   eval("new ActionMap(FirstMap); FirstMap.bind(keyboard, a, firstMapAlpha);"
        "new ActionMap(SecondMap); SecondMap.bindCmd(keyboard, b, \"beta();\", \"\");");
   const std::string path = std::string(getPrefsPath("both.cs"));
   eval("FirstMap.save(\"" + path + "\"); SecondMap.save(\"" + path + "\", true);");

   // A changed map of the same name is thrown away by the file, the other one is made anew.
   eval("FirstMap.bind(keyboard, z, zulu); SecondMap.delete();");
   eval("exec(\"" + path + "\");");
   // A command name no other test uses: the name table keeps the case it meets first.
   EXPECT_EQ(eval("return FirstMap.getCommand(keyboard, a);"), "firstMapAlpha");
   EXPECT_EQ(eval("return FirstMap.getCommand(keyboard, z);"), "");
   EXPECT_EQ(eval("return SecondMap.getCommand(keyboard, b);"), "beta();\t");
}
