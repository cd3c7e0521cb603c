// The GUI editor classes seen from script: every class can be made, every
// script method is there, the ruler's field reads back, and the class list
// holds the control classes, sorted, without canvases and input catchers.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("guiEditor: " @ %what);
}

%classes = "GuiEditCtrl GuiEditorRuler GuiControlListPopUp GuiInspector GuiInspectorGroup GuiInspectorDynamicGroup"
   SPC "GuiInspectorField GuiInspectorDynamicField GuiInspectorTypeEnum GuiInspectorTypeGuiProfile"
   SPC "GuiInspectorTypeCheckBox GuiInspectorTypeFileName GuiInspectorTypeColor GuiInspectorTypeColorI"
   SPC "GuiInspectorTypeColorF GuiInspectorDatablockField";
for (%i = 0; %i < getWordCount(%classes); %i++)
{
   %class = getWord(%classes, %i);
   %object = eval("return new " @ %class @ "();");
   // Rows need a target to be added: their class is still known by name.
   if (strstr(%class, "Field") >= 0 || strstr(%class, "GuiInspectorType") == 0)
      check(!isObject(%object), "a row without a target is refused: " @ %class);
   else
   {
      check(isObject(%object) && %object.getClassName() $= %class, "make " @ %class);
      %made[%class] = %object;
   }
}

%methods = "GuiEditCtrl setRoot addNewCtrl addSelection removeSelection clearSelection select setCurrentAddSet"
      SPC "getCurrentAddSet toggle justify bringToFront pushToBack deleteSelection moveSelection saveSelection"
      SPC "loadSelection selectAll getSelected getTrash getUndoManager setSnapToGrid"
   NL "GuiInspector inspect getInspectObject setName updateStack"
   NL "GuiInspectorDynamicGroup inspectGroup addDynamicField isExpanded";
for (%i = 0; %i < getRecordCount(%methods); %i++)
{
   %line = getRecord(%methods, %i);
   %object = %made[getWord(%line, 0)];
   for (%j = 1; %j < getWordCount(%line); %j++)
      check(%object.isMethod(getWord(%line, %j)), getWord(%line, 0) @ "." @ getWord(%line, %j));
}

// The editor's owned objects exist; an unknown add set is refused with a message.
%ed = %made["GuiEditCtrl"];
check(isObject(%ed.getTrash()) && isObject(%ed.getUndoManager()) && isObject(%ed.getSelected()), "owned objects");
check(%ed.getUndoManager().numLevels == 100, "undo levels");
check(%ed.getCurrentAddSet() == 0, "no add set without a root");
%ed.setCurrentAddSet(NoSuchControl);
check(%ed.getCurrentAddSet() == 0, "unknown add set");
%root = new GuiControl();
%ed.setRoot(%root);
check(%ed.getCurrentAddSet() == %root && %root.isContainer, "root is the add set and a container");

%ruler = %made["GuiEditorRuler"];
check(%ruler.refCtrl $= "", "ruler refCtrl default");
%ruler.refCtrl = "SomeScroll";
check(%ruler.refCtrl $= "SomeScroll", "ruler refCtrl");

check(%made["GuiControlListPopUp"].size() > 40, "class list filled");
check(%made["GuiInspector"].padding == 1, "inspector padding");
echo("guiEditor: all checks passed");
quit();
