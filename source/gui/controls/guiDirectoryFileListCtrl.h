#pragma once
// A list box filled with the names of the files in one folder that match a
// filter; scripts point it at a folder and read back the selected names.
// The directory tree is registered as a control class but refuses to wake.
#include "gui/controls/guiListBoxCtrl.h"

class GuiDirectoryFileListCtrl : public GuiListBoxCtrl
{
 public:
   typedef GuiListBoxCtrl Parent;

   StringTableEntry mFilePath;
   StringTableEntry mFilter;

   GuiDirectoryFileListCtrl();

   bool onWake() override;
   void onMouseDown(const GuiInputEvent& event) override;

   /// Shows another folder (relative to the working folder); false, with the
   /// list unchanged, when it is not a folder.
   bool setCurrentPath(const char* path, const char* filter);
   void setFilter(const char* filter);
   /// Lists the folder's files that match the filter again.
   void update();
   StringTableEntry getPath() const { return mFilePath; }

   DECLARE_CONOBJECT(GuiDirectoryFileListCtrl);
};

class GuiDirectoryTreeCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   bool onWake() override;

   DECLARE_CONOBJECT(GuiDirectoryTreeCtrl);
};
