// The list controls seen from script: every class can be made, every script
// method is there, the namespaces hang where they should, and the fields
// read back with their defaults.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("guiLists: " @ %what);
}

%classes = "GuiTextListCtrl GuiPopUpMenuCtrl GuiPopUpMenuCtrlEx GuiTreeViewCtrl";
for (%i = 0; %i < getWordCount(%classes); %i++)
{
   %class = getWord(%classes, %i);
   %object = eval("return new " @ %class @ "();");
   check(isObject(%object) && %object.getClassName() $= %class, "make " @ %class);
   %made[%class] = %object;
}

%popUpMethods = "add addScheme setText getText clear sort sortID forceOnAction forceClose getSelected setSelected"
   SPC "setFirstSelected setNoneSelected getTextById setEnumContent findText size replaceText";
%methods = "GuiTextListCtrl getSelectedId setSelectedById setSelectedRow getSelectedRow clearSelection addRow"
      SPC "setRowById sort sortNumerical clear rowCount getRowId getRowTextById getRowNumById getRowText"
      SPC "removeRowById removeRow scrollVisible findTextIndex setRowActive isRowActive"
   NL "GuiPopUpMenuCtrl" SPC %popUpMethods
   NL "GuiPopUpMenuCtrlEx addCategory" SPC %popUpMethods
   NL "GuiTreeViewCtrl findItemByName insertItem lockSelection clearSelection deleteSelection addSelection"
      SPC "addChildSelectionByValue removeSelection removeChildSelectionByValue selectItem expandItem"
      SPC "scrollVisible buildIconTable open getItemText getItemValue editItem removeItem removeAllChildren"
      SPC "clear getFirstRootItem getChild buildVisibleTree getParent getNextSibling getPrevSibling"
      SPC "getItemCount getSelectedItem getSelectedObject moveItemUp getSelectedItemsCount moveItemDown"
      SPC "getTextToRoot getSelectedItemList findItemByObjectId scrollVisibleByObjectId";
for (%i = 0; %i < getRecordCount(%methods); %i++)
{
   %line = getRecord(%methods, %i);
   %object = %made[getWord(%line, 0)];
   for (%j = 1; %j < getWordCount(%line); %j++)
      check(%object.isMethod(getWord(%line, %j)), getWord(%line, 0) @ "." @ getWord(%line, %j));
}
check(!%made["GuiPopUpMenuCtrl"].isMethod("addCategory"), "addCategory belongs to the Ex class only");

// Defaults.
%list = %made["GuiTextListCtrl"];
check(%list.columns $= "0" && %list.fitParentWidth && !%list.clipColumnText && %list.resizeCell
   && !%list.enumerate, "text list defaults");
%pop = %made["GuiPopUpMenuCtrl"];
check(%pop.maxPopupHeight == 200 && %pop.bitmapBounds $= "16 16" && !%pop.reverseTextList
   && !%pop.sbUsesNAColor, "pop-up defaults");
check(%made["GuiPopUpMenuCtrlEx"].hotTrackCallback $= "0", "Ex hotTrackCallback");
%tree = %made["GuiTreeViewCtrl"];
check(%tree.tabSize == 16 && %tree.textOffset == 2 && %tree.itemHeight == 20 && !%tree.fullRowSelect
   && %tree.destroyTreeOnSleep && %tree.MouseDragging && %tree.MultipleSelections
   && %tree.DeleteObjectAllowed && %tree.DragToItemAllowed, "tree defaults");

// Tree items from script alone: four arguments, default select and expand.
%id = %tree.insertItem(0, "root");
check(%id == 1 && %tree.getItemValue(%id) $= "", "insertItem with four arguments");
%child = %tree.insertItem(%id, "leaf", "v", "SimGroup");
check(%tree.expandItem(%id) && %tree.selectItem(%child) && %tree.getSelectedItem() == %child, "select and expand");
check(%tree.getSelectedObject() == -1, "a script item shows no object");

for (%i = 0; %i < getWordCount(%classes); %i++)
   %made[getWord(%classes, %i)].delete();
echo("guiLists: ok");
quit();
