#pragma once
// Script objects for the system's open-file, save-file and choose-folder
// dialogs: set the fields, call Execute, read the chosen path back.
#include "sim/simObject.h"

class FileDialog : public SimObject
{
 public:
   typedef SimObject Parent;

   enum Flags : U8
   {
      FlagOpen = 1,
      FlagSave = 2,
      FlagOverwritePrompt = 4,
      FlagMustExist = 8,
      FlagMultipleFiles = 16,
      FlagChangePath = 32,
      FlagFolderMode = 64,
   };

   U8 mFlags;
   StringTableEntry mFilters;
   StringTableEntry mFileName;
   StringTableEntry mDefaultPath;
   StringTableEntry mDefaultFile;
   StringTableEntry mTitle;

   FileDialog();
   static void declareFields();

   /// Shows the dialog; true when the user confirmed.
   virtual bool Execute();

   DECLARE_CONOBJECT(FileDialog);

 protected:
   static bool setDefaultPath(void* object, const char* data);
   static bool setDefaultFile(void* object, const char* data);
   static bool setFileName(void*, const char*) { return false; }
   template <U8 Flag> static bool setFlag(void* object, const char* data);
   template <U8 Flag> static const char* getFlag(void* object, const char* data);
   /// Folder mode: a file the chosen folder must hold ("" for none).
   virtual const char* requiredFile() const { return ""; }
};

class OpenFileDialog : public FileDialog
{
 public:
   typedef FileDialog Parent;
   OpenFileDialog();
   static void declareFields();
   DECLARE_CONOBJECT(OpenFileDialog);
};

class SaveFileDialog : public FileDialog
{
 public:
   typedef FileDialog Parent;
   SaveFileDialog();
   static void declareFields();
   DECLARE_CONOBJECT(SaveFileDialog);
};

class OpenFolderDialog : public OpenFileDialog
{
 public:
   typedef OpenFileDialog Parent;
   StringTableEntry fileMustExist;
   OpenFolderDialog();
   static void declareFields();
   DECLARE_CONOBJECT(OpenFolderDialog);

 protected:
   const char* requiredFile() const override { return fileMustExist; }
};
