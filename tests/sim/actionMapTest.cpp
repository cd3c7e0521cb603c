/*
 * Checks the action map from the text of a binding to the script call it causes. Bindings are made
 * through the script methods, as a game script would make them, and input events are then
 * dispatched to one map or to the stack of active maps. Bound functions and methods append to a
 * shared call list, while command texts go to a replaced interpreter hook that stores them without
 * running them. Held inputs and the interpreter hooks outlive a single map, so the fixture clears
 * the first and restores the second. The last test compares a saved map with the expected script
 * text.
 */
#include <cstdlib>
#include <string>

#include "console/consoleInternal.h"
#include "core/resManager.h"
#include "harness/testEnvironment.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "sim/actionMap.h"
#include "sim/scriptObject.h"
#include "harness/simTestEnvironment.h"

using simtest::calls;

namespace
{
// Calls a script method as the console would: the name comes first, then an empty second entry,
// then the arguments. The count passed on covers those two leading entries, hence the + 2.
template <class... Args> const char* method(SimObject* object, const char* name, Args... args)
{
   const char* argv[] = {name, "", args...};
   return Con::execute(object, S32(sizeof...(args) + 2), argv);
}

// Bound functions record "name value"; methods record "name@objectName value".
void record(SimObject* object, S32 argc, const char** argv)
{
   std::string call = argv[0];
   if (object && object->getName())
      call += std::string("@") + object->getName();
   // The value is taken from the end because a method call carries an extra entry between the name
   // and the value, while a plain function call does not.
   call += std::string(" ") + (argc > 1 ? argv[argc - 1] : "");
   calls().push_back(call);
}

std::vector<std::string>& evaluated()
{
   static std::vector<std::string> texts;
   return texts;
}

// A negative value means "use the default", which is 1 for a press and 0 for any other action. A
// negative reading therefore cannot be built with this helper.
InputEvent keyEvent(U8 action, U16 code, U8 modifier = 0, F32 value = -1.0f)
{
   InputEvent event;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.objInst = code;
   event.action = action;
   event.modifier = modifier;
   event.fValue = value < 0 ? (action == SI_MAKE ? 1.0f : 0.0f) : value;
   return event;
}

std::string keyName(U32 code)
{
   char out[64];
   return ActionMap::getKeyString(code, out) ? out : "";
}

class ActionMapTest : public simtest::SimFixture
{
 protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // A maximum of 0 puts no cap on the arguments: the minimum is 1, the name itself, and the
      // functions are still called with a value.
      for (const char* name : {"onA", "onShiftA", "onB", "onAny", "axis", "onKey"})
         Con::addCommand(nullptr, name, record, "", 1, 0);
      Con::addCommand("ScriptObject", "hit", record, "", 2, 0);
      savedHooks = Con::interpreterHooks();
      evaluated().clear();
      // The texts are stored and not compiled, so a test sees exactly what a binding asked to run,
      // an empty text included.
      Con::interpreterHooks().compileAndRun = [](StringTableEntry, const char* text, bool, S32)
      {
         evaluated().push_back(text);
         return "";
      };
   }
   void TearDown() override
   {
      // Held inputs are shared by all maps, and a key left pressed by one test would otherwise
      // answer a release in the next.
      ActionMap::clearHeldInputs();
      Con::interpreterHooks() = savedHooks;
      SimFixture::TearDown();
   }

   ActionMap* makeMap(const char* name)
   {
      ActionMap* map = new ActionMap;
      map->addToSimNamed(name);
      return map;
   }

   SimObject* makeObject(const char* name)
   {
      SimObject* object = new ScriptObject;
      object->addToSimNamed(name);
      return object;
   }

   ConsoleInterpreterHooks savedHooks;
};
} // namespace

// A modifier name sets the bits of both its left and right key: shift gives 0x03 and ctrl 0x0C,
// together 0x0F. An unknown modifier is skipped, so "CTRL-Alt-bogus z" yields 0x0C + 0x30 = 0x3C,
// but an unknown or absent key name fails the whole text.
TEST(ActionMapText, DescriptorsOfKeysButtonsAndAxes)
{
   struct Case
   {
      const char* text;
      bool ok;
      U8 modifiers;
      U8 type;
      U16 code;
   } cases[] = {
       {"a", true, 0, SI_KEY, KEY_A},
       {"shift a", true, 0x03, SI_KEY, KEY_A},
       {"shift-ctrl a", true, 0x0F, SI_KEY, KEY_A},
       {"CTRL-Alt-bogus z", true, 0x3C, SI_KEY, KEY_Z},
       {"cmd-opt 5", true, 0xF0, SI_KEY, KEY_5},
       {"space", true, 0, SI_KEY, KEY_SPACE},
       {"xaxis", true, 0, 3, 523},
       {"Button0", true, 0, SI_BUTTON, 256},
       {"anykey", true, 0, SI_KEY, U16(ActionMap::AnyKeyCode)},
       {"nosuchkey", false, 0, 0, 0},
       {"\x01", false, 0, 0, 0},
       {"shift ", false, 0, 0, 0},
   };
   for (const Case& c : cases)
   {
      InputEventDescriptor d{};
      EXPECT_EQ(ActionMap::createEventDescriptor(c.text, &d), c.ok) << c.text;
      if (!c.ok)
         continue;
      EXPECT_EQ(d.modifiers, c.modifiers) << c.text;
      EXPECT_EQ(d.eventType, c.type) << c.text;
      EXPECT_EQ(d.eventCode, c.code) << c.text;
   }
}

TEST(ActionMapText, DevicesModifiersAndKeyStrings)
{
   // The odd start values show that the parser really writes both outputs, the instance 0 of a
   // bare "keyboard" included.
   U32 type = 99, inst = 99;
   EXPECT_TRUE(ActionMap::parseDeviceText("keyboard", type, inst));
   EXPECT_EQ(type, 2u);
   EXPECT_EQ(inst, 0u);
   EXPECT_TRUE(ActionMap::parseDeviceText("JOYSTICK2", type, inst));
   EXPECT_EQ(type, 3u);
   EXPECT_EQ(inst, 2u);
   // A negative number does not make the text fail; the instance becomes 0.
   EXPECT_TRUE(ActionMap::parseDeviceText("mouse-4", type, inst));
   EXPECT_EQ(type, 1u);
   EXPECT_EQ(inst, 0u);
   EXPECT_FALSE(ActionMap::parseDeviceText("gamepad", type, inst));

   char name[16];
   EXPECT_TRUE(ActionMap::getDeviceName(1, 3, name));
   EXPECT_STREQ(name, "mouse3");
   // The keyboard's name carries no instance number, so the 5 is dropped.
   EXPECT_TRUE(ActionMap::getDeviceName(2, 5, name));
   EXPECT_STREQ(name, "keyboard");
   EXPECT_FALSE(ActionMap::getDeviceName(7, 1, name));

   EXPECT_STREQ(ActionMap::modifierPrefix(0x0F), "shift-ctrl ");
   EXPECT_STREQ(ActionMap::modifierPrefix(0xF3), "cmd-shift-opt ");
   // A prefix needs both bits of a pair. The left shift bit alone gives no text, which is why raw
   // modifiers have to be normalised first.
   EXPECT_STREQ(ActionMap::modifierPrefix(0x01), "");
   EXPECT_STREQ(ActionMap::modifierPrefix(0), "");
   // One side of a pair widens to both: left shift becomes 0x03 and right ctrl 0x0C.
   EXPECT_EQ(ActionMap::normalizeModifiers(SI_LSHIFT | SI_RCTRL), 0x0Fu);

   // Every key string reads back as the same code.
   for (U32 code : {U32(KEY_A), U32(KEY_0), U32(KEY_SPACE), U32(KEY_F1), 256u, 523u})
   {
      std::string text = keyName(code);
      InputEventDescriptor d{};
      ASSERT_TRUE(ActionMap::createEventDescriptor(text.c_str(), &d)) << code;
      EXPECT_EQ(d.eventCode, code) << text;
   }
}

TEST_F(ActionMapTest, ModifiedPressFallsBackAndItsReleaseRunsToo)
{
   ActionMap* map = makeMap("Keys");
   EXPECT_STREQ(method(map, "bind", "keyboard", "shift a", "onShiftA"), "1");
   EXPECT_STREQ(method(map, "bind", "keyboard", "a", "onA"), "1");

   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_MAKE, KEY_A, SI_LSHIFT)));
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_BREAK, KEY_A, SI_LSHIFT)));
   // Pressed with ctrl, "a" alone fires; its release must follow, or the key sticks.
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_MAKE, KEY_A, SI_LCTRL)));
   // The press leaves a held entry that remembers which binding fired, and the release is answered
   // from it. That is how "a" gets its release although ctrl is still down and no "ctrl a" is
   // bound.
   EXPECT_EQ(ActionMap::heldInputCount(), 1u);
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_BREAK, KEY_A, SI_LCTRL)));
   EXPECT_EQ(ActionMap::heldInputCount(), 0u);
   EXPECT_EQ(calls(), (std::vector<std::string>{"onShiftA 1", "onShiftA 0", "onA 1", "onA 0"}));

   // No binding for the key at all, and a second release, are not handled.
   EXPECT_FALSE(map->dispatchInput(keyEvent(SI_MAKE, KEY_B)));
   EXPECT_FALSE(map->dispatchInput(keyEvent(SI_MAKE, KEY_B, SI_LALT)));
   EXPECT_FALSE(map->dispatchInput(keyEvent(SI_BREAK, KEY_A)));
   // A repeat for a key that is not held is not handled either, even though "a" has a binding.
   EXPECT_FALSE(map->dispatchInput(keyEvent(SI_REPEAT, KEY_A)));
}

TEST_F(ActionMapTest, AnyKeyCoversPrintableCodesOnly)
{
   ActionMap* map = makeMap("Any");
   method(map, "bind", "keyboard", "anykey", "onAny");
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_MAKE, KEY_Q)));
   EXPECT_FALSE(map->dispatchInput(keyEvent(SI_MAKE, KEY_SPACE)));
   EXPECT_EQ(calls(), (std::vector<std::string>{"onAny 1"}));
}

TEST_F(ActionMapTest, ValueTransforms)
{
   ActionMap* map = makeMap("Stick");
   EXPECT_STREQ(method(map, "bind", "joystick0", "xaxis", "SD", "-0.1 0.1", "2", "axis"), "1");
   EXPECT_STREQ(method(map, "bind", "keyboard", "b", "RI", "onB"), "1");

   InputEvent move;
   move.deviceType = JoystickDeviceType;
   move.objType = SI_XAXIS;
   move.action = SI_MOVE;
   for (F32 v : {0.05f, 0.3f})
   {
      move.fValue = v;
      EXPECT_TRUE(map->dispatchInput(move));
   }
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_MAKE, KEY_B, 0, 1.0f)));
   EXPECT_EQ(calls(), (std::vector<std::string>{"axis 0", "axis 0.6", "onB -1"}));

   EXPECT_STREQ(method(map, "getDeadZone", "joystick0", "xaxis"), "-0.1 0.1");
   EXPECT_STREQ(method(map, "getScale", "joystick0", "xaxis"), "2");
   EXPECT_STREQ(method(map, "isInverted", "keyboard", "b"), "1");
   // A binding without the flags reports neutral values: an empty dead zone and a scale of 1.
   EXPECT_STREQ(method(map, "getDeadZone", "keyboard", "b"), "0 0");
   EXPECT_STREQ(method(map, "getScale", "keyboard", "b"), "1");
   // An input without a binding also reads as "0", so only the console line tells it apart from
   // one that is not inverted.
   EXPECT_STREQ(method(map, "isInverted", "keyboard", "c"), "0");
   EXPECT_TRUE(simtest::sawLine("The input event specified by keyboard c is not in this action map!"));
}

TEST_F(ActionMapTest, BindErrorsLeaveTheMapUnchanged)
{
   ActionMap* map = makeMap("Bad");
   EXPECT_STREQ(method(map, "bind", "gamepad", "a", "onA"), "0");
   EXPECT_TRUE(simtest::sawLine("processBind: unknown device: gamepad"));
   EXPECT_STREQ(method(map, "bind", "keyboard", "nosuchkey", "onA"), "0");
   EXPECT_TRUE(simtest::sawLine("Could not create a description for binding: nosuchkey"));
   // The S flag calls for a scale before the command, so with a single argument left the bind is
   // refused.
   EXPECT_STREQ(method(map, "bind", "keyboard", "a", "S", "onA"), "0");
   EXPECT_TRUE(simtest::sawLine("Improperly specified bind for key: a"));
   EXPECT_STREQ(method(map, "bindCmd", "joystick0", "xaxis", "go();", "stop();"), "0");
   EXPECT_TRUE(simtest::sawLine(
       "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead."));
   EXPECT_STREQ(method(map, "getCommand", "joystick0", "xaxis"), "");
   EXPECT_STREQ(method(map, "getCommand", "keyboard", "a"), "");
   // Unbinding succeeds even though none of the binds above took hold for this key.
   EXPECT_STREQ(method(map, "unbind", "keyboard", "a"), "1");
}

TEST_F(ActionMapTest, CommandBindingsRunMakeAndBreakText)
{
   ActionMap* map = makeMap("Cmds");
   EXPECT_STREQ(method(map, "bindCmd", "keyboard", "ctrl x", "go();", ""), "1");
   EXPECT_STREQ(method(map, "getCommand", "keyboard", "ctrl x"), "go();\t");
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_MAKE, KEY_X, SI_RCTRL)));
   // Binding again while the key is down replaces the entry in the map but not the one held for
   // the release.
   method(map, "bindCmd", "keyboard", "ctrl x", "again();", "stop();");
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_BREAK, KEY_X, SI_RCTRL)));
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_MAKE, KEY_X, SI_RCTRL)));
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_BREAK, KEY_X, SI_RCTRL)));
   // The first release ran what was bound at its press: an empty break command.
   EXPECT_EQ(evaluated(), (std::vector<std::string>{"go();", "", "again();", "stop();"}));
}

// Bindings of the same key to different objects stand side by side, and the one bound first takes
// the press. Taking away the first target's binding lets the second one answer.
TEST_F(ActionMapTest, ObjectBindingsUnbindAndDeletedTargets)
{
   // Names no other test uses: the name table keeps the case it meets first.
   ActionMap* map = makeMap("Objs");
   SimObject* first = makeObject("FirstTarget");
   SimObject* second = makeObject("SecondTarget");
   EXPECT_STREQ(method(map, "bindObj", "keyboard", "k", "hit", "FirstTarget"), "1");
   EXPECT_STREQ(method(map, "bindObj", "keyboard", "k", "hit", "SecondTarget"), "1");
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_MAKE, KEY_K)));
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_BREAK, KEY_K)));
   EXPECT_EQ(calls(), (std::vector<std::string>{"hit@FirstTarget 1", "hit@FirstTarget 0"}));

   // unbindObj takes only that object's binding; unbind takes them all.
   EXPECT_STREQ(method(map, "unbindObj", "keyboard", "k", "FirstTarget"), "1");
   calls().clear();
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_MAKE, KEY_K)));
   EXPECT_EQ(calls(), (std::vector<std::string>{"hit@SecondTarget 1"}));
   // The first target is bound again so that two bindings exist when unbind is called; the failed
   // press afterwards shows that both are gone.
   method(map, "bindObj", "keyboard", "k", "hit", "FirstTarget");
   EXPECT_STREQ(method(map, "unbind", "keyboard", "k"), "1");
   EXPECT_FALSE(map->dispatchInput(keyEvent(SI_MAKE, KEY_K)));

   // A binding whose object was deleted is dropped, not called.
   method(map, "bindObj", "keyboard", "j", "hit", "SecondTarget");
   second->deleteFromSim();
   calls().clear();
   EXPECT_FALSE(map->dispatchInput(keyEvent(SI_MAKE, KEY_J)));
   EXPECT_TRUE(calls().empty());
   EXPECT_STREQ(method(map, "getCommand", "keyboard", "j"), "");

   // Deleted between press and release: the release calls nothing.
   method(map, "bindObj", "keyboard", "j", "hit", "FirstTarget");
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_MAKE, KEY_J)));
   first->deleteFromSim();
   // The release still counts as handled, because its held entry is found and used up although the
   // target no longer exists.
   EXPECT_TRUE(map->dispatchInput(keyEvent(SI_BREAK, KEY_J)));
   EXPECT_EQ(calls(), (std::vector<std::string>{"hit@FirstTarget 1"}));
}

TEST_F(ActionMapTest, GlobalMapFirstThenMostRecentlyPushedAndReleaseAfterPop)
{
   ActionMap* global = makeMap("GlobalActionMap");
   ActionMap* older = makeMap("Older");
   ActionMap* newer = makeMap("Newer");
   EXPECT_EQ(global->getGroup(), Sim::getActionMapGroup());
   method(global, "push");
   method(older, "push");
   method(newer, "push");
   method(global, "bind", "keyboard", "g", "onKey");
   method(older, "bind", "keyboard", "a", "onA");
   method(older, "bind", "keyboard", "g", "onB");
   method(newer, "bind", "keyboard", "a", "onShiftA");

   // The order matters: the active maps are tried only when the global map declines. The global
   // map was pushed first and lies lowest in the stack, yet it takes "g" ahead of the older map.
   auto dispatch = [](const InputEvent& e)
   { return ActionMap::dispatchToGlobalMap(e) || ActionMap::dispatchToActiveMaps(e); };
   EXPECT_TRUE(dispatch(keyEvent(SI_MAKE, KEY_G)));
   EXPECT_TRUE(dispatch(keyEvent(SI_BREAK, KEY_G)));
   EXPECT_TRUE(dispatch(keyEvent(SI_MAKE, KEY_A)));
   // The map is popped while "a" is down. The release still reaches the function that saw the
   // press, and only the next press goes to the older map.
   method(newer, "pop");
   EXPECT_TRUE(dispatch(keyEvent(SI_BREAK, KEY_A)));
   EXPECT_TRUE(dispatch(keyEvent(SI_MAKE, KEY_A)));
   EXPECT_FALSE(ActionMap::dispatchToActiveMaps(keyEvent(SI_MAKE, KEY_Z)));
   EXPECT_EQ(calls(), (std::vector<std::string>{"onKey 1", "onKey 0", "onShiftA 1", "onShiftA 0", "onA 1"}));

   // Pushing again moves a map to the top.
   method(older, "push");
   // The end of the set is the top of the stack, so pushing a map that is already in it moves it
   // and does not add a second entry.
   EXPECT_EQ(Sim::getActiveActionMapSet()->last(), older);
   Sim::getActiveActionMapSet()->removeObject(global);
   Sim::getActiveActionMapSet()->removeObject(older);
   EXPECT_FALSE(ActionMap::dispatchToGlobalMap(keyEvent(SI_MAKE, KEY_A)));
}

// The result is a tab-separated run of device and input pairs, with modifiers written in front of
// the key. Function names match in any case, so "ONA" counts, but a bindCmd text that merely reads
// "onA" is not listed.
TEST_F(ActionMapTest, GetBindingListsEveryInputOfAFunction)
{
   ActionMap* map = makeMap("Query");
   method(map, "bind", "keyboard", "a", "onA");
   method(map, "bind", "keyboard", "shift b", "ONA");
   method(map, "bind", "mouse0", "button0", "onA");
   method(map, "bindCmd", "keyboard", "c", "onA", "");
   std::string expected = "keyboard\t" + keyName(KEY_A) + "\tkeyboard\tshift " + keyName(KEY_B) + "\tmouse0\tbutton0";
   EXPECT_EQ(method(map, "getBinding", "onA"), expected);
   EXPECT_STREQ(method(map, "getBinding", "nothing"), "");
}

TEST_F(ActionMapTest, InputMapFileText)
{
   // The interpreter is not part of these tests: the written file is checked as text.
   std::string home = plxtest::makeScratchDir("actionmap");
   // The preferences path is taken from this variable, so it must point at the scratch folder
   // before any path is asked for.
   setenv("XDG_DATA_HOME", home.c_str(), 1);
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "MapTest");
   ResManager::create();

   ActionMap* map = makeMap("MoveMap");
   method(map, "bind", "keyboard", "shift a", "onShiftA");
   // The flags are written back in a fixed order, so IDS comes out as SDI. This line also moves to
   // the end of the file, because the keyboard was bound first and its bindings are written
   // together.
   method(map, "bind", "joystick1", "xaxis", "IDS", "-0.25 0.25", "1.5", "axis");
   method(map, "bind", "keyboard", "b", "R", "onB");
   method(map, "bindCmd", "keyboard", "ctrl c", "echo(\"hi\");", "");
   std::string path = getPrefsPath("binds.cs");
   const std::string a = keyName(KEY_A), b = keyName(KEY_B), c = keyName(KEY_C);
   const std::string lines = "MoveMap.bind(keyboard, \"shift " + a + "\", onShiftA);\n" + "MoveMap.bind(keyboard, \"" +
                             b + "\", R, onB);\n" + "MoveMap.bindCmd(keyboard, \"ctrl " + c +
                             "\", \"echo(\\\"hi\\\");\", \"\");\n" +
                             "MoveMap.bind(joystick1, \"xaxis\", SDI, \"-0.25 0.25\", 1.5, axis);\n";
   const std::string header = "if (isObject(MoveMap)) MoveMap.delete();\nnew ActionMap(MoveMap);\n";
   // Device records in order of first binding, bindings in order of creation.
   method(map, "save", path.c_str());
   EXPECT_EQ(plxtest::readFile(path), "// Corvid Input Map File\n" + header + lines);
   // Appending repeats the lines that delete and create the map but not the title line, which
   // stands only at the top of the file.
   method(map, "save", path.c_str(), "true");
   EXPECT_EQ(plxtest::readFile(path), "// Corvid Input Map File\n" + header + lines + header + lines);

   // The earlier console lines are dropped so that the checks below can only match what this save
   // prints.
   simtest::lines().clear();
   method(map, "save");
   // Without a path the map goes to the console, where the quotes inside a command are printed as
   // they are; the file has them escaped.
   EXPECT_TRUE(simtest::sawLine("MoveMap.bindCmd(keyboard, \"ctrl " + c + "\", \"echo(\"hi\");\", \"\");"));
   EXPECT_TRUE(simtest::sawLine("MoveMap.bind(keyboard, \"" + b + "\", R, onB);"));

   // A bare name lands in the preferences folder; one that climbs out of it is refused.
   method(map, "save", "plain.cs");
   EXPECT_EQ(plxtest::readFile(getPrefsPath("plain.cs")), "// Corvid Input Map File\n" + header + lines);
   method(map, "save", "../all.cs");
   EXPECT_TRUE(simtest::sawLine("Unable to open file '../all.cs' for writing."));
   ResManager::destroy();
}
