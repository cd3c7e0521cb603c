// The object inspector: groups as classes declare them, array rows, refresh,
// dynamic fields (add, rename, delete), rows by console type editing their
// fields through the commands a click runs, and crafted field names and
// values that must never run as script.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../guiControlsSupport.h"
#include "console/consoleTypes.h"
#include "core/iTickable.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/editor/guiInspectorTypes.h"
#include "gui/guiButtonCtrl.h"

using namespace canvastest;

namespace
{
// Each test starts from a canvas that shows Screen with a 300 by 400 inspector, Insp, in it. The
// tests drive the inspector through script run by eval and compare the string that comes back, or
// take the control by name or id and look at its C++ members. CanvasFixture::SetUp has to run
// first, because the script below already uses Canvas.
class Inspector : public CanvasFixture
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // The helpers find a row through the name of its edit control. That name holds the target's
      // id and the caption the row was built with, so it still works after the target or a dynamic
      // field is renamed. When there is no such edit, rowOf returns 0, while editOf passes on the
      // failed result of nameToID. dynamicGroup relies on the dynamic group being the inspector's
      // last child.
      eval(R"(
         new GuiControlProfile(GuiInspectorFieldProfile) { fontType = "DejaVu Sans"; fontSize = 12; };
         new GuiControlProfile(FocusProfile) { canKeyFocus = true; modal = true; };
         new GuiControl(Screen) { position = "0 0"; extent = "640 480";
            new GuiInspector(Insp) { position = "0 0"; extent = "300 400"; };
         };
         Canvas.setContent(Screen);
         // The row of a field: the parent of its edit control, named after
         // the edit's class, the target and the caption.
         function rowOf(%obj, %caption, %editClass)
         {
            %edit = "IE_" @ %editClass @ "_" @ %obj.getId() @ "_" @ %caption @ "_Field";
            return isObject(%edit) ? %edit.getGroup() : 0;
         }
         function editOf(%obj, %caption, %editClass)
         {
            return nameToID("IE_" @ %editClass @ "_" @ %obj.getId() @ "_" @ %caption @ "_Field");
         }
         function groupNames()
         {
            for (%i = 0; %i < Insp.getCount(); %i++)
               %names = %names @ Insp.getObject(%i).caption @ ";";
            return %names;
         }
         function dynamicGroup() { return Insp.getObject(Insp.getCount() - 1); }
      )");
   }
};

TEST_F(Inspector, GroupsFollowTheClassesFieldGroups)
{
   // The undo manager's one field lies outside any group.
   eval("new UndoManager(Undo); new SimSet(Set); Insp.inspect(Undo);");
   // The captions are joined in child order, so this checks the order of the groups as well as
   // their number.
   EXPECT_EQ(eval("return groupNames();"), "General;Dynamic Fields;");
   EXPECT_EQ(eval("return Insp.getInspectObject() == Undo.getId();"), "1");
   // Every field of a set lies in a group: no General group.
   eval("Insp.inspect(Set);");
   EXPECT_EQ(eval("return groupNames();"), "SimBase;Namespace Linking;Dynamic Fields;");

   // A name that names nothing clears; only a positive id warns.
   eval("Insp.inspect(NoSuchThing);");
   // The count is 0 and the inspected object is an empty string, which leaves the joining space at
   // the end.
   EXPECT_EQ(eval("return Insp.getCount() SPC Insp.getInspectObject();"), "0 ");
   EXPECT_FALSE(sawLine("invalid object"));
   eval("Insp.inspect(999999);");
   EXPECT_TRUE(sawLine("inspect(): invalid object: 999999"));

   // The id is taken before the rename. Insp.setName names the inspected object and not the
   // inspector, so Renamed has to resolve to the id that Set had.
   eval("$set = Set.getId(); Insp.inspect(Set); Insp.setName(Renamed);");
   EXPECT_EQ(eval("return Renamed.getId() == $set;"), "1");
}

TEST_F(Inspector, EveryGroupEndsExpandedWithItsRowsInside)
{
   // The small groups of a control ("Gui Editing", "ToolTip", "Localization")
   // shrink from their stacks' first height toward their expanded height.
   eval("new GuiControl(Inspected); Insp.inspect(Inspected);");
   // The groups reach their expanded height over time, so the clock has to run on before any
   // extent is read.
   ITickable::advanceTime(U32(2000));
   // Each group gives its caption and two digits: whether it is expanded, and whether it is tall
   // enough for its stack. With a stack at y 20 and 100 high, a group of 120 or more gives
   // "ToolTip:11;" and one of 119 gives "ToolTip:10;".
   const std::string states = eval(R"(
      function groupStates()
      {
         for (%i = 0; %i < Insp.getCount(); %i++)
         {
            %g = Insp.getObject(%i);
            %stack = %g.getObject(0);
            %inside = getWord(%g.getExtent(), 1) >= getWord(%stack.getPosition(), 1) + getWord(%stack.getExtent(), 1);
            %states = %states @ %g.caption @ ":" @ %g.isExpanded() @ %inside @ ";";
         }
         return %states;
      }
      return groupStates();
   )");
   for (const char* group : {"Gui Editing:11;", "GuiControl:11;", "ToolTip:11;", "Localization:11;"})
      EXPECT_NE(states.find(group), std::string::npos) << group << " in " << states;
   // A group that is not expanded has 0 as its first digit, so this one search covers the groups
   // not named above too.
   EXPECT_EQ(states.find(":0"), std::string::npos) << states;
}

TEST_F(Inspector, ArrayFieldsGetOneRowPerElement)
{
   eval("new GuiControlProfile(Colours); Insp.inspect(Colours);");
   // The index is part of the caption, so the rows are looked up as fontColors0 to fontColors9.
   for (int i = 0; i < 10; i++)
      EXPECT_EQ(eval("return rowOf(Colours, \"fontColors" + std::to_string(i) + "\", GuiTextEditCtrl).getClassName();"),
                "GuiInspectorTypeColorI")
          << i;
   // Evaluating the edit's altCommand does what finishing the edit would do. The neighbouring
   // element is read as well, to show that the row writes only its own index: element 2 changes
   // and element 1 keeps 0 0 0 255.
   eval("$e = editOf(Colours, fontColors2, GuiTextEditCtrl); $e.setText(\"1 2 3 4\"); eval($e.altCommand);");
   EXPECT_EQ(eval("return Colours.fontColors[2] @ \"|\" @ Colours.fontColors[1];"), "1 2 3 4|0 0 0 255");
}

TEST_F(Inspector, ReinspectingRefreshesValuesInTheSameRowsAndKeepsFocus)
{
   // The edit gets a profile with canKeyFocus so that it can become first responder. The row, the
   // edit and the row count of the first group's stack are kept in globals to compare after the
   // second inspect.
   eval(R"(
      new GuiControl(Target) { position = "1 2"; extent = "30 40"; };
      Screen.add(Target);
      Insp.inspect(Target);
      $row = rowOf(Target, position, GuiTextEditCtrl);
      $edit = editOf(Target, extent, GuiTextEditCtrl);
      $edit.profile = FocusProfile;
      $edit.setFirstResponder();
      $count = Insp.getObject(0).getObject(0).getCount();
   )");
   // Without focus at this point the check at the end would prove nothing, so the test stops here.
   ASSERT_TRUE(control(eval("return $edit;").c_str())->isFirstResponder());
   // The field is changed behind the inspector's back, and only inspecting the same object again
   // brings the new value into the row.
   eval("Target.position = \"7 8\"; Insp.inspect(Target);");
   EXPECT_EQ(eval("return rowOf(Target, position, GuiTextEditCtrl) == $row;"), "1");
   EXPECT_EQ(eval("return editOf(Target, position, GuiTextEditCtrl).getText();"), "7 8");
   EXPECT_EQ(eval("return Insp.getObject(0).getObject(0).getCount() == $count;"), "1");
   // The control is looked up again by its id instead of reusing a pointer, so an edit that had
   // been deleted would give null and not a dangling pointer.
   GuiControl* focused = control(eval("return $edit;").c_str());
   ASSERT_NE(focused, nullptr);
   EXPECT_TRUE(focused->isFirstResponder());
}

TEST_F(Inspector, DynamicFieldsAreAddedRenamedAndDeleted)
{
   eval("new ScriptObject(Thing); Insp.inspect(Thing);");
   // Each call picks the first free name: the bare dynamicField, then a suffix of three digits
   // counted up from 001.
   eval("dynamicGroup().addDynamicField(); dynamicGroup().addDynamicField(); dynamicGroup().addDynamicField();");
   EXPECT_EQ(eval("return Thing.dynamicField SPC Thing.dynamicField001 SPC Thing.dynamicField002;"),
             "defaultValue defaultValue defaultValue");

   // Every name taken: nothing the user stored is overwritten.
   eval("Thing.dynamicField = \"mine\"; for ($i = 1; $i < 100; $i++) "
        "Thing.setFieldValue(\"dynamicField\" @ ($i < 10 ? \"00\" : \"0\") @ $i, \"kept\" @ $i);");
   // The loop has filled suffixes 001 to 099 (7 gives 007, 42 gives 042), so no name is free and
   // the call must leave the stored values alone.
   eval("dynamicGroup().addDynamicField();");
   EXPECT_EQ(eval("return Thing.dynamicField SPC Thing.dynamicField099;"), "mine kept99");

   eval("Insp.inspect(new ScriptObject(Other) { colour = \"red\"; });");
   // A new name differing only in case changes nothing.
   eval("$row = editOf(Other, colour, GuiTextEditCtrl).getGroup(); $row.renameField(\"COLOUR\");");
   // A count of 1 shows that the field was neither doubled nor dropped, and the old spelling still
   // reads its value.
   EXPECT_EQ(eval("return Other.getDynamicFieldCount() SPC Other.colour;"), "1 red");
   eval("$row.renameField(\"hue\");");
   // The value has moved to hue. The old name reads as empty, hence the space at the end.
   EXPECT_EQ(eval("return Other.getDynamicFieldCount() SPC Other.hue SPC Other.colour;"), "1 red ");
   // The value edit then writes the renamed field.
   eval("$e = editOf(Other, colour, GuiTextEditCtrl); $e.setText(\"blue\\\\tgreen\"); eval($e.altCommand);");
   // After the C++ and the script escapes the edit holds a backslash followed by the letter t. The
   // row expands that sequence when it writes, so the field gets a real tab.
   EXPECT_EQ(eval("return Other.hue;"), "blue\tgreen");

   // The delete button clears the field and rebuilds the rows.
   eval("Other.size = 3; dynamicGroup().inspectGroup();");
   // Child 1 of a dynamic row is its delete button; child 0 is the name edit and child 2 the value
   // edit.
   eval("$rowx = editOf(Other, size, GuiTextEditCtrl).getGroup(); eval($rowx.getObject(1).command);");
   // The one field left is hue.
   EXPECT_EQ(eval("return Other.getDynamicFieldCount() SPC Other.size;"), "1 ");
   // The command belongs to a button inside the row, so the row must outlive the command. It is
   // only parked here, and goes once simulation time moves on.
   EXPECT_EQ(eval("return isObject(editOf(Other, size, GuiTextEditCtrl));"), "1") << "deleted after the command";
   Sim::advanceTimeBy(1);
   EXPECT_EQ(eval("return isObject(editOf(Other, size, GuiTextEditCtrl));"), "0");
}

// A clear runs until no group is left: the groups that an inspect from a
// row's onRemove makes go too, and the outer inspect's groups stand alone.
TEST_F(Inspector, AnInspectFromInsideAClearLeavesOnlyTheLastTargetsGroups)
{
   // The edit's name contains an id known only at run time, so its onRemove is defined through a
   // nested eval. Inspecting Third clears First's groups, which removes the edit, and its onRemove
   // then inspects Second in the middle of that clear. $nested lets this happen once. The raw
   // string needs the S delimiter because the script itself contains a closing parenthesis
   // followed by a quote.
   eval(R"S(
      new ScriptObject(First) { foo = 1; };
      new GuiControl(Second);
      new UndoManager(Third);
      Insp.inspect(First);
      $nested = 0;
      eval("function " @ editOf(First, foo, GuiTextEditCtrl).getName() @ "::onRemove(%this)"
         @ " { if (!$nested) { $nested = 1; Insp.inspect(Second); } }");
      Insp.inspect(Third);
   )S");
   // This shows that the callback really ran; without it the checks below would pass for an
   // ordinary inspect.
   EXPECT_EQ(eval("return $nested;"), "1");
   EXPECT_EQ(eval("return groupNames();"), "General;Dynamic Fields;");
   EXPECT_EQ(eval("return Insp.getInspectObject() == Third.getId();"), "1");
   auto* inspector = dynamic_cast<GuiInspector*>(control("Insp"));
   ASSERT_NE(inspector, nullptr);
   // The inspector's own list has to agree with its children: one general and one dynamic group,
   // both pointing at Third.
   ASSERT_EQ(inspector->mGroups.size(), 2u);
   for (GuiInspectorGroup* group : inspector->mGroups)
      EXPECT_EQ(group->getTarget(), Sim::lookupObject("Third"));
}

// The rows of a dynamic group are let go until only the add-button row is
// left, so a rebuild from a row's onSleep leaves one row per field; the rows
// parked meanwhile outlive their group without reaching it.
TEST_F(Inspector, ARebuildFromInsideARebuildLeavesOneRowPerField)
{
   // Letting go of foo's row puts its edit to sleep, and onSleep then rebuilds the same group
   // while the outer rebuild is still taking rows out. $nested stops the inner rebuild from
   // starting another.
   eval(R"S(
      new ScriptObject(Thing) { foo = 1; goo = 2; };
      Insp.inspect(Thing);
      $dg = dynamicGroup();
      $nested = 0;
      eval("function " @ editOf(Thing, foo, GuiTextEditCtrl).getName() @ "::onSleep(%this)"
         @ " { if (!$nested) { $nested = 1; $dg.inspectGroup(); } }");
      $dg.inspectGroup();
   )S");
   EXPECT_EQ(eval("return $nested;"), "1");
   // If both rebuilds had kept their rows, the stack would hold more than these three.
   EXPECT_EQ(eval("return $dg.getObject(0).getCount();"), "3") << "foo, goo and the add-button row";
   auto* group = dynamic_cast<GuiInspectorDynamicGroup*>(control(eval("return $dg;").c_str()));
   ASSERT_NE(group, nullptr);
   // mChildren holds the field rows alone, so it is one shorter than the stack, which also has the
   // add-button row.
   ASSERT_EQ(group->mChildren.size(), 2u);
   for (GuiInspectorField* row : group->mChildren)
   {
      // A row is tied to its group in two ways, by the group it reports to and by the stack it
      // sits in. Both must be the live ones.
      EXPECT_EQ(row->getGroup(), group);
      EXPECT_EQ(row->getParentControl(), group->mStack);
   }

   // The group goes before its parked rows are deleted.
   eval("new ScriptObject(Other); Insp.inspect(Other);");
   // The parked rows are deleted when time advances, and by then their group no longer exists.
   Sim::advanceTimeBy(1);
   EXPECT_EQ(eval("return isObject($dg);"), "0");
   EXPECT_EQ(eval("return isObject(editOf(Thing, foo, GuiTextEditCtrl));"), "0");
}

TEST_F(Inspector, CraftedNamesAndValuesNeverRunAsScript)
{
   // Pasted unquoted into a script assignment, this name would end the statement and set $pwned.
   // While names are only ever passed as data, $pwned stays 0.
   const std::string crafted = "x=0;$pwned=1;$y";
   eval("$pwned = 0; new ScriptObject(Victim); Victim.setFieldValue(\"" + crafted + "\", \"v\");");
   eval("Insp.inspect(Victim);");
   // The edit keeps the name it was built with, so the same expression finds the row again after
   // the field is renamed.
   const std::string row = "nameToID(\"IE_GuiTextEditCtrl_\" @ Victim.getId() @ \"_" + crafted + "_Field\").getGroup()";

   // Renaming to a crafted name, then editing the value, then deleting.
   eval("$r = " + row + "; $r.getObject(0).setText(\"y=0;$pwned=2;$w\"); eval($r.getObject(0).altCommand);");
   // The value v has moved to the new name, which is as awkward as the first, and neither name has
   // set $pwned.
   EXPECT_EQ(eval("return $pwned SPC Victim.getFieldValue(\"y=0;$pwned=2;$w\");"), "0 v");
   eval("$r = " + row + "; $r.getObject(2).setText(\"w\"); eval($r.getObject(2).altCommand);");
   EXPECT_EQ(eval("return $pwned SPC Victim.getFieldValue(\"y=0;$pwned=2;$w\");"), "0 w");
   eval("$r = " + row + "; eval($r.getObject(1).command);");
   EXPECT_EQ(eval("return $pwned SPC Victim.getDynamicFieldCount();"), "0 0");

   // A file name holding script is handed to the picker as plain text.
   eval(R"(
      function getLoadFilename(%filter, %callback, %current) { $picked = %filter @ "|" @ %callback @ "|" @ %current; }
      function getColorI(%current, %callback) { $picked = %current @ "|" @ %callback; }
      new GuiControlProfile(Crafted) { bitmap = "a\");$pwned=3;//"; fillColor = "1 2 3 4"; };
      Insp.inspect(Crafted);
   )");
   // The two script functions above stand in for the pickers and only record their arguments, so
   // no dialog opens. Child 0 of these rows is the button that calls the picker.
   eval("eval(rowOf(Crafted, bitmap, GuiTextEditCtrl).getObject(0).command);");
   EXPECT_EQ(eval("return $pwned;"), "0");
   // The picker gets the filter, the row's id with .apply as its callback, and the present file
   // name character for character.
   EXPECT_EQ(eval("return $picked;"),
             eval("return \"*.*|\" @ rowOf(Crafted, bitmap, GuiTextEditCtrl) @ \".apply|a\\\");$pwned=3;//\";"));
   // The colour picker takes the current value first and the callback second, the reverse of the
   // order in the file picker.
   eval("$r = rowOf(Crafted, fillColor, GuiTextEditCtrl); eval($r.getObject(0).command); $id = $r;");
   EXPECT_EQ(eval("return $picked;"), eval("return \"1 2 3 4|\" @ $id @ \".apply\";"));
}

TEST_F(Inspector, EditorClassOfEveryConsoleType)
{
   // Rows by type once the classes are set up; datablock types get datablock rows.
   const std::map<S32, std::string> expected = {
       {TypeEnum, "GuiInspectorTypeEnum"},
       {TypeBool, "GuiInspectorTypeCheckBox"},
       {TypeGuiProfile, "GuiInspectorTypeGuiProfile"},
       {TypeFilename, "GuiInspectorTypeFileName"},
       {TypeColorI, "GuiInspectorTypeColorI"},
       {TypeColorF, "GuiInspectorTypeColorF"},
   };
   // Types without an entry in the table must name no editor class, so giving a type its own row
   // class means adding it to the table.
   for (S32 id = 0; id < NumConsoleTypes; id++)
   {
      ConsoleBaseType* type = ConsoleBaseType::getType(id);
      ASSERT_NE(type, nullptr) << id;
      const char* editor = type->getInspectorFieldType();
      auto it = expected.find(id);
      EXPECT_EQ(editor ? editor : "", it == expected.end() ? "" : it->second) << gConsoleTypeNames[id];
   }
}

TEST_F(Inspector, RowsByTypeEditTheirFields)
{
   // Beep starts out with Mid, and Looks exists so that Pic can be given another profile. The
   // edits below therefore make a visible change.
   eval(R"(
      datablock AudioDescription(Zed) { volume = 1; };
      datablock AudioDescription(alpha) { volume = 1; };
      datablock AudioDescription(Mid) { volume = 1; };
      datablock AudioProfile(Beep) { description = Mid; };
      new GuiControlProfile(Looks) { bitmap = "x"; };
      new GuiBitmapCtrl(Pic) { position = "1 2"; };
   )");
   struct Case
   {
      const char* object;
      const char* field;
      const char* editClass;
      const char* rowClass;
      const char* setEdit; // script on $e that sets what the user would
      const char* command; // the edit's command field that a finished edit runs
      const char* expected;
   };
   // The commands differ by control: check boxes and menus run command, text edits run altCommand.
   // The minExtent case runs a text edit's validate instead, so that both ways of finishing a text
   // edit are covered.
   const Case cases[] = {
       {"Pic", "position", "GuiTextEditCtrl", "GuiInspectorField", "$e.setText(\"5 6\");", "altCommand", "5 6"},
       {"Pic", "minExtent", "GuiTextEditCtrl", "GuiInspectorField", "$e.setText(\"3 4\");", "validate", "3 4"},
       {"Pic", "tooltip", "GuiTextEditCtrl", "GuiInspectorField", "$e.setText(\"inspectedTip\");", "altCommand", "inspectedTip"},
       {"Pic", "hovertime", "GuiTextEditCtrl", "GuiInspectorField", "$e.setText(\"250\");", "altCommand", "250"},
       {"Pic", "visible", "GuiCheckBoxCtrl", "GuiInspectorTypeCheckBox", "$e.setValue(0);", "command", "0"},
       {"Pic", "HorizSizing", "GuiPopUpMenuCtrl", "GuiInspectorTypeEnum", "$e.setText(\"center\");", "command",
        "center"},
       {"Pic", "Profile", "GuiPopUpMenuCtrl", "GuiInspectorTypeGuiProfile", "$e.setText(\"Looks\");", "command",
        "Looks"},
       {"Pic", "bitmap", "GuiTextEditCtrl", "GuiInspectorTypeFileName", "$e.setText(\"pic.png\");", "altCommand",
        "pic.png"},
       {"Pic", "BlendColor", "GuiTextEditCtrl", "GuiInspectorTypeColorI", "$e.setText(\"1 2 3 4\");", "altCommand",
        "1 2 3 4"},
       {"Looks", "fillColor", "GuiTextEditCtrl", "GuiInspectorTypeColorI", "$e.setText(\"9 8 7 6\");", "altCommand",
        "9 8 7 6"},
       {"Looks", "fontSize", "GuiTextEditCtrl", "GuiInspectorField", "$e.setText(\"17\");", "altCommand", "17"},
       {"Beep", "description", "GuiPopUpMenuCtrl", "GuiInspectorDatablockField", "$e.setText(\"Zed\");", "command",
        "Zed"},
       {"Zed", "volume", "GuiTextEditCtrl", "GuiInspectorField", "$e.setText(\"0.5\");", "altCommand", "0.5"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.object) + "." + c.field);
      // Every case inspects its object anew, so the cases do not depend on the order of the table.
      eval(std::string("Insp.inspect(") + c.object + ");");
      const std::string edit = std::string("editOf(") + c.object + ", " + c.field + ", " + c.editClass + ")";
      ASSERT_EQ(eval("return isObject(" + edit + ");"), "1");
      EXPECT_EQ(eval("return " + edit + ".getGroup().getClassName();"), c.rowClass);
      // For the first case this sets the text of Pic's position edit to 5 6 and evaluates its
      // altCommand, after which Pic.position must read 5 6.
      eval("$e = " + edit + "; " + c.setEdit + " eval($e." + c.command + ");");
      std::string value = eval(std::string("return ") + c.object + "." + c.field + ";");
      // These two fields refer to objects, so the name is asked of the object itself and the
      // comparison does not depend on how the reference prints.
      if (std::string(c.field) == "description" || std::string(c.field) == "Profile")
         value = eval(std::string("return ") + c.object + "." + c.field + ".getName();");
      EXPECT_EQ(value, c.expected);
   }
}

TEST_F(Inspector, DropDownEntriesAndFileNameLayout)
{
   // The objects are created out of alphabetical order and with mixed case, so a menu listing them
   // in creation order would fail. Outsider is taken out of its group to show that such a profile
   // is not offered.
   eval(R"(
      datablock AudioDescription(Zed) { volume = 1; };
      datablock AudioDescription(alpha) { volume = 1; };
      datablock AudioDescription(Mid) { volume = 1; };
      datablock AudioProfile(Beep) { description = Mid; };
      new GuiControlProfile(bLooks);
      new GuiControlProfile(aLooks);
      new GuiControlProfile(Outsider);
      Outsider.getGroup().remove(Outsider);
      new GuiBitmapCtrl(Pic);
   )");
   eval("Insp.inspect(Beep);");
   auto* menu =
       dynamic_cast<GuiPopUpMenuCtrl*>(control(eval("return editOf(Beep, description, GuiPopUpMenuCtrl);").c_str()));
   ASSERT_NE(menu, nullptr);
   std::string texts;
   for (const auto& entry : menu->mEntries)
      texts += std::string(entry.buf) + ";";
   // Datablocks are listed in descending order without regard to case; otherwise the lower-case
   // alpha would not come after Mid.
   EXPECT_EQ(texts, "Zed;Mid;alpha;");

   eval("Insp.inspect(Pic);");
   menu = dynamic_cast<GuiPopUpMenuCtrl*>(control(eval("return editOf(Pic, Profile, GuiPopUpMenuCtrl);").c_str()));
   ASSERT_NE(menu, nullptr);
   texts.clear();
   for (const auto& entry : menu->mEntries)
      texts += std::string(entry.buf) + (entry.id == 0 ? ";" : "!;");
   // Profiles are listed in ascending order, unlike datablocks. An entry with an id other than 0
   // would add an exclamation mark and break the match. Only a part of the text is searched for,
   // since the list holds other profiles too.
   EXPECT_NE(texts.find("aLooks;bLooks;"), std::string::npos) << texts;
   EXPECT_EQ(texts.find("Outsider"), std::string::npos) << texts;

   menu = dynamic_cast<GuiPopUpMenuCtrl*>(control(eval("return editOf(Pic, HorizSizing, GuiPopUpMenuCtrl);").c_str()));
   ASSERT_NE(menu, nullptr);
   texts.clear();
   for (const auto& entry : menu->mEntries)
      texts += std::string(entry.buf) + "=" + std::to_string(entry.id) + ";";
   // Enum entries keep the order of their table, and each entry's id is the enum value.
   EXPECT_EQ(texts, "right=0;width=1;left=2;center=3;relative=4;");

   auto* row = dynamic_cast<GuiInspectorTypeFileName*>(
       control(eval("return editOf(Pic, bitmap, GuiTextEditCtrl).getGroup();").c_str()));
   ASSERT_NE(row, nullptr);
   // Out of the stack, which would stretch it back to its own width.
   eval("Screen.add(editOf(Pic, bitmap, GuiTextEditCtrl).getGroup());");
   row->setBounds(Point2I(0, 0), Point2I(300, 18));
   // At a width of 300 the edit spans x 149 to 276 over the full height. The button spans 274 to
   // 294 and is inset by 2 above and below: 2 + 14 + 2 = 18.
   EXPECT_EQ(row->getEdit()->getBounds(), RectI(149, 0, 127, 18));
   ASSERT_FALSE(row->mBrowseButton.isNull());
   EXPECT_EQ(row->mBrowseButton->getBounds(), RectI(274, 2, 20, 14));
   // In no group, shutting the simulation down does not reach it.
   eval("Outsider.delete();");
}

TEST_F(Inspector, AnEditorClassThatIsNoRowGivesAPlainRow)
{
   // The type object is shared by the whole process, so its editor class is saved here and put
   // back before any check runs.
   ConsoleBaseType* type = ConsoleBaseType::getType(TypeBool);
   const char* saved = type->getInspectorFieldType();
   // This class exists but is not a row, so the inspector has to turn it down after looking at
   // what it is, not merely fail to create it.
   type->setInspectorFieldType("GuiInspectorGroup");
   eval("new GuiControl(Plain); Insp.inspect(Plain);");
   type->setInspectorFieldType(saved);
   // The fallback row edits the bool through a text edit, which is why it is looked up under
   // GuiTextEditCtrl and not GuiCheckBoxCtrl.
   EXPECT_EQ(eval("return rowOf(Plain, visible, GuiTextEditCtrl).getClassName();"), "GuiInspectorField");
}
} // namespace
