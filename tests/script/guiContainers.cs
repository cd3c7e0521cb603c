// The container controls seen from script: every class can be made, every
// script method is there, and the fields read back as set.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("guiContainers: " @ %what);
}

%classes = "GuiScrollCtrl GuiTabBookCtrl GuiTabPageCtrl GuiWindowCtrl GuiFrameSetCtrl GuiStackControl"
   SPC "GuiRolloutCtrl GuiPaneControl GuiFormCtrl GuiAutoScrollCtrl GuiControlArrayControl"
   SPC "GuiDynamicCtrlArrayControl GuiDragAndDropControl GuiTickCtrl";
for (%i = 0; %i < getWordCount(%classes); %i++)
{
   %class = getWord(%classes, %i);
   %object = eval("return new " @ %class @ "();");
   check(isObject(%object) && %object.getClassName() $= %class, "make " @ %class);
   %made[%class] = %object;
}

%methods = "GuiScrollCtrl scrollToTop scrollToBottom setScrollPosition getScrollPositionX getScrollPositionY"
   NL "GuiTabBookCtrl addPage selectPage selectPageName"
   NL "GuiFrameSetCtrl frameBorder frameMovable frameMinExtent addColumn addRow removeColumn removeRow"
      SPC "getColumnCount getRowCount getColumnOffset getRowOffset setColumnOffset setRowOffset"
   NL "GuiStackControl updateStack"
   NL "GuiRolloutCtrl isExpanded collapse expand instantCollapse instantExpand sizeToContents setProcessTicks"
   NL "GuiPaneControl setCollapsed"
   NL "GuiFormCtrl getMenuID setCaption"
   NL "GuiAutoScrollCtrl setProcessTicks"
   NL "GuiDynamicCtrlArrayControl refresh"
   NL "GuiDragAndDropControl startDragging";
for (%i = 0; %i < getRecordCount(%methods); %i++)
{
   %line = getRecord(%methods, %i);
   %object = %made[getWord(%line, 0)];
   for (%j = 1; %j < getWordCount(%line); %j++)
      check(%object.isMethod(getWord(%line, %j)), getWord(%line, 0) @ "." @ getWord(%line, %j));
}

// Defaults a script sees.
check(%made["GuiScrollCtrl"].getExtent() $= "200 200" && %made["GuiScrollCtrl"].hScrollBar $= "alwaysOn",
   "scroll defaults");
check(%made["GuiTabBookCtrl"].TabPosition $= "Top" && %made["GuiTabBookCtrl"].TabHeight == 24, "tab book defaults");
check(%made["GuiTabPageCtrl"].text $= "TabPage", "page title");
check(%made["GuiWindowCtrl"].minSize $= "50 50" && %made["GuiWindowCtrl"].canMaximize, "window defaults");
check(%made["GuiFrameSetCtrl"].columns $= "0" && %made["GuiFrameSetCtrl"].borderEnable $= "dynamic",
   "frame set defaults");
check(%made["GuiStackControl"].StackingType $= "Vertical" && %made["GuiStackControl"].VertStacking $= "Top to Bottom",
   "stack defaults");
check(%made["GuiRolloutCtrl"].Margin $= "2 2" && %made["GuiRolloutCtrl"].Collapsed == 0, "rollout defaults");
check(%made["GuiPaneControl"].caption $= "A Pane", "pane caption");
check(%made["GuiFormCtrl"].Caption $= "[none]" && %made["GuiFormCtrl"].getMenuID() == 0, "form defaults");
check(%made["GuiAutoScrollCtrl"].startDelay == 3 && %made["GuiAutoScrollCtrl"].resetDelay == 5, "auto-scroll defaults");
check(%made["GuiControlArrayControl"].rowSize == 30 && %made["GuiDynamicCtrlArrayControl"].colSize == 64,
   "array defaults");
check(%made["GuiDragAndDropControl"].deleteOnMouseUp == 0, "drag-and-drop default");

// Out-of-range requests report and change nothing.
%frames = %made["GuiFrameSetCtrl"];
check(%frames.getColumnOffset(3) == 0 && %frames.getColumnCount() == 1, "column out of range");
%frames.removeColumn();
%frames.removeColumn();
check(%frames.getColumnCount() == 0, "columns removed down to none");

quit();
