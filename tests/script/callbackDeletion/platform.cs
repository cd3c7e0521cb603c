// Pop-up menus choosing an item that deletes the menu or its parent menu.
// Menus answer in their name's namespace.
function CbMenu1::onSelectItem(%this, %pos, %text) { eval($cb::onSelect); return true; }
function CbMenu2::onSelectItem(%this, %pos, %text) { eval($cb::onSelect); return true; }
cbRow("platform", "a pop-up menu deleting itself as an item is chosen",
   "$cb::onSelect = \"%this.delete();\"; new PopupMenu(CbMenu1) { isPopup = true; };"
   @ "CbMenu1.insertItem(0, \"Go\"); queueDialogAnswer(\"0\"); CbMenu1.showPopup();",
   "!isObject(CbMenu1)");
cbRow("platform", "a sub-menu deleting its parent menu as its item is chosen",
   "$cb::onSelect = \"CbMenu1.delete();\"; new PopupMenu(CbMenu1) { isPopup = true; };"
   @ "new PopupMenu(CbMenu2); CbMenu2.insertItem(0, \"Deep\");"
   @ "CbMenu1.insertSubMenu(0, \"More\", CbMenu2); queueDialogAnswer(\"0.0\"); CbMenu1.showPopup();",
   "!isObject(CbMenu1) && !isObject(CbMenu2)");
// A menu's removal deletes every sub-menu, one that a sub-menu's onRemove
// inserts meanwhile too.
function CbMenu2::onRemove(%this)
{
   if ($cb::insertLate)
      CbMenu1.insertSubMenu(0, "Late", CbMenu3);
   $cb::insertLate = false;
}
cbRow("platform", "a sub-menu inserting another as its menu is deleted",
   "new PopupMenu(CbMenu1); new PopupMenu(CbMenu2); new PopupMenu(CbMenu3);"
   @ " CbMenu1.insertSubMenu(0, \"More\", CbMenu2); $cb::insertLate = true; CbMenu1.delete();"
   @ " $cb::doomed = \"CbMenu3\";",
   "!isObject(CbMenu1) && !isObject(CbMenu2) && !isObject(CbMenu3)");
