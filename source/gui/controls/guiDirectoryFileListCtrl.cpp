// The folder listing behind the file list, and the tree that does not wake.
#include "gui/controls/guiDirectoryFileListCtrl.h"

#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "core/wildcard.h"
#include "platform/platform.h"
#include "platform/platformFile.h"

// Lists the files of one folder whose names match a set of patterns. setCurrentPath and setFilter
// store interned strings and then call update, which rebuilds the list from the disk, so path,
// filter and items change together. The tree control refuses to wake.
IMPLEMENT_CONOBJECT(GuiDirectoryFileListCtrl);
IMPLEMENT_CONOBJECT(GuiDirectoryTreeCtrl);

GuiDirectoryFileListCtrl::GuiDirectoryFileListCtrl()
    : mFilePath(StringTable_insert("")), mFilter(StringTable_insert("*.*"))
{
}

bool GuiDirectoryFileListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Each wake asks for "/" and "*.*" again, so a path or filter set earlier does not outlast a
   // sleep.
   setCurrentPath("/", "*.*");
   return true;
}

bool GuiDirectoryFileListCtrl::setCurrentPath(const char* path, const char* filter)
{
   if (!path)
      return false;
   char expanded[512];
   if (!Con::expandFilename(expanded, sizeof(expanded), path))
      return false;

   std::string full = Platform::workingDirectory();
   // A slash is added only when the expanded path lacks one: "/game" and "data/" give
   // "/game/data/", and the trailing slash is cut below.
   if (expanded[0] != '/')
      full += '/';
   full += expanded;
   // A path cut to fit the buffer would name another folder: too long is refused.
   if (full.size() >= 512)
      return false;
   if (!full.empty() && full.back() == '/')
      full.pop_back();

   // A refused path returns before anything is stored, so the old folder, filter and list stay.
   if (!Platform::pathIsDirectory(full.c_str()) && !Platform::hasSubDirectories(full.c_str()))
      return false;
   mFilePath = StringTable_insert(full.c_str(), true);
   // A null or empty filter keeps the current one, unlike setFilter, which stores an empty string
   // too.
   if (filter && filter[0])
      mFilter = StringTable_insert(filter, true);
   update();
   return true;
}

void GuiDirectoryFileListCtrl::setFilter(const char* filter)
{
   if (!filter)
      return;
   mFilter = StringTable_insert(filter, true);
   update();
}

void GuiDirectoryFileListCtrl::update()
{
   Vector<FileListEntry> files;
   Platform::listFiles(mFilePath, files, 0);
   clearItems();
   for (const FileListEntry& file : files)
      if (matchWildcardList(mFilter, file.itemName, false))
         addItem(file.itemName, 0);
}

void GuiDirectoryFileListCtrl::onMouseDown(const GuiInputEvent& event)
{
   // The parent's click handling may delete the control, so the guard is checked before the script
   // callback, which is optional.
   SimObjectPtr<GuiDirectoryFileListCtrl> self(this);
   Parent::onMouseDown(event);
   if (!self.isNull() && event.mouseClickCount == 2 && isMethod("onDoubleClick"))
      Con::executeMethodArgs(this, 1, "onDoubleClick");
}

bool GuiDirectoryTreeCtrl::onWake() { return false; }

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiDirectoryFileListCtrl, setFilter, void, 3, 3, "(patterns) Tab-separated name patterns to list.")
{
   object->setFilter(argv[2]);
}

ConsoleMethod(GuiDirectoryFileListCtrl, setPath, bool, 3, 4, "(path, [patterns]) Lists another folder.")
{
   // Without patterns a null is passed, which leaves the current filter in force.
   return object->setCurrentPath(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFiles, const char*, 2, 2,
              "() The selected names in list order, separated by blanks.")
{
   std::string names;
   for (S32 index : object->getSelectedItems())
   {
      if (!names.empty())
         names += ' ';
      names += object->getItemText(index);
   }
   return Con::copyToReturnBuffer(names.c_str());
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFile, const char*, 2, 2, "() The lowest selected name, or \"\".")
{
   const S32 index = object->getSelectedItem();
   // A negative index means that nothing is selected.
   return index < 0 ? "" : object->getItemText(index);
}
