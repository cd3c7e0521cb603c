// File dialogs for script.
#include "platformWin32/winFileDialog.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/fileDialog.h"

#include <cstring>

using namespace winapi;

IMPLEMENT_CONOBJECT(FileDialog);
IMPLEMENT_CONOBJECT(OpenFileDialog);
IMPLEMENT_CONOBJECT(SaveFileDialog);
IMPLEMENT_CONOBJECT(OpenFolderDialog);

namespace
{
const char* const DefaultFileDoc = "Default File when Dialog is shown";

// A path as the dialog fields keep it: absolute, with backslashes, without a
// trailing backslash.
void normalisePath(const char* data, char* out, U32 size)
{
   // Relative input is resolved first and the slashes are turned afterwards, so the trailing check
   // has just one kind of separator to test.
   Platform::makeAbsolutePath(data, out, size);
   Platform::toBackSlashes(out);
   const U32 length = U32(std::strlen(out));
   // For example "C:\art\" has length 7, so index 6 is cut and "C:\art" remains. The length test
   // keeps a lone "\" from becoming an empty string.
   if (length > 1 && out[length - 1] == '\\')
      out[length - 1] = 0;
}

// Writes one element of a script array field: the index is passed as text, so index 2 goes in as
// "2". Execute fills the "files" list this way.
void setIndexedField(SimObject* object, const char* field, U32 index, const char* value)
{
   char text[16];
   platformSprintf(text, sizeof(text), "%u", index);
   object->setFieldText(StringTable_insert(field), text, value);
}
} // namespace

// The name fields start as interned empty strings and not as null, because Execute builds
// std::string objects from them without a check. The start folder comes from the script variable
// when that still names an existing directory, and otherwise from the working directory.
FileDialog::FileDialog()
    : mFlags(FlagOpen | FlagMustExist), mFilters(StringTable_insert("")), mFileName(StringTable_insert("")),
      mDefaultPath(StringTable_insert("")), mDefaultFile(StringTable_insert("")), mTitle(StringTable_insert(""))
{
   const char* last = Con::getVariable("$Tools::FileDialogs::LastFilePath");
   if (last && *last && Platform::pathIsDirectory(last))
      mDefaultPath = StringTable_insert(last);
   else
      mDefaultPath = Platform::workingDirectory();
}

OpenFileDialog::OpenFileDialog() { mFlags = FlagOpen | FlagMustExist; }

SaveFileDialog::SaveFileDialog() { mFlags = FlagSave | FlagOverwritePrompt; }

// The base constructors run first and this assignment replaces their whole mask, so the must-exist
// bit set by OpenFileDialog is dropped here. Folder mode keeps FlagOpen and passes its required
// file through requiredFile instead.
OpenFolderDialog::OpenFolderDialog() : fileMustExist(StringTable_insert(""))
{
   mFlags = FlagOpen | FlagOverwritePrompt | FlagFolderMode;
}

// One instantiation serves one bit of the shared mask. With mFlags at 9, setting FlagChangePath
// (32) to true gives 41, and false brings it back to 9 with the other bits untouched.
template <U8 Flag> bool FileDialog::setFlag(void* object, const char* data)
{
   auto* dialog = static_cast<FileDialog*>(object);
   if (platformAtob(data))
      dialog->mFlags |= Flag;
   else
      dialog->mFlags &= U8(~Flag);
   // The bit has been stored above, so false is returned on both paths, as in the other setters of
   // this class.
   return false;
}

// The flag fields all point at the same mFlags byte, so the text has to be made from the single
// bit and not from the stored value.
template <U8 Flag> const char* FileDialog::getFlag(void* object, const char*)
{
   return (static_cast<FileDialog*>(object)->mFlags & Flag) ? "true" : "false";
}

void FileDialog::declareFields()
{
   // Path fields go through setters that bring the text into the stored form. FileName has a
   // setter that ignores its input, which leaves Execute as the place where it changes.
   addSingleAccessorField("DefaultPath", TypeString, Offset(mDefaultPath, FileDialog), &setDefaultPath,
                          &defaultProtectedGetFn, "Default Path when Dialog is shown");
   addSingleAccessorField("DefaultFile", TypeString, Offset(mDefaultFile, FileDialog), &setDefaultFile,
                          &defaultProtectedGetFn, DefaultFileDoc);
   addSingleAccessorField("FileName", TypeString, Offset(mFileName, FileDialog), &setFileName, &defaultProtectedGetFn,
                          DefaultFileDoc);
   addSingleField("Filters", TypeString, Offset(mFilters, FileDialog), DefaultFileDoc);
   addSingleField("Title", TypeString, Offset(mTitle, FileDialog), DefaultFileDoc);
   addSingleAccessorField("ChangePath", TypeS8, Offset(mFlags, FileDialog), &setFlag<FlagChangePath>,
                          &getFlag<FlagChangePath>,
                          "True/False whether to set the working directory to the directory returned by the dialog");
   Parent::declareFields();
}

void OpenFileDialog::declareFields()
{
   addSingleAccessorField("MustExist", TypeS8, Offset(mFlags, FileDialog), &setFlag<FlagMustExist>,
                          &getFlag<FlagMustExist>, "True/False whether the file returned must exist or not");
   addSingleAccessorField("MultipleFiles", TypeS8, Offset(mFlags, FileDialog), &setFlag<FlagMultipleFiles>,
                          &getFlag<FlagMultipleFiles>,
                          "True/False whether multiple files may be selected and returned or not");
   Parent::declareFields();
}

void SaveFileDialog::declareFields()
{
   addSingleAccessorField("OverwritePrompt", TypeS8, Offset(mFlags, FileDialog), &setFlag<FlagOverwritePrompt>,
                          &getFlag<FlagOverwritePrompt>,
                          "True/False whether the dialog should prompt before accepting an existing file name");
   Parent::declareFields();
}

void OpenFolderDialog::declareFields()
{
   addSingleField("fileMustExist", TypeString, Offset(fileMustExist, OpenFolderDialog),
                  "File that must in selected folder for it to be valid");
   Parent::declareFields();
}

// Empty input clears the folder. A path that is not an existing directory is ignored and the
// former value stays, while an accepted one is also added to the resource manager's paths if there
// is a manager.
bool FileDialog::setDefaultPath(void* object, const char* data)
{
   auto* dialog = static_cast<FileDialog*>(object);
   if (!data || !*data)
   {
      dialog->mDefaultPath = StringTable_insert("");
      return false;
   }
   char path[1024];
   normalisePath(data, path, sizeof(path));
   if (!Platform::pathIsDirectory(path))
      return false;
   if (ResourceManager)
      ResourceManager->addPath(path, true);
   dialog->mDefaultPath = StringTable_insert(path);
   return false;
}

// Unlike the default folder, the file is not checked for existence, so a name that is still to be
// created is accepted.
bool FileDialog::setDefaultFile(void* object, const char* data)
{
   auto* dialog = static_cast<FileDialog*>(object);
   if (!data || !*data)
   {
      dialog->mDefaultFile = StringTable_insert("");
      return false;
   }
   char path[1024];
   normalisePath(data, path, sizeof(path));
   dialog->mDefaultFile = StringTable_insert(path);
   return false;
}

// Builds a request from the fields, shows the dialog and stores the answer in one of two places:
// FileName for a folder or a single choice, the "files" array with "fileCount" when multiple
// selection is on. A cancelled dialog leaves all of these as they were.
bool FileDialog::Execute()
{
   FileDialogRequest request;
   request.owner = winState.appWindow;
   request.save = (mFlags & FlagSave) != 0;
   request.folderMode = (mFlags & FlagFolderMode) != 0;
   // A virtual call: the base class answers "", OpenFolderDialog its fileMustExist field.
   request.fileMustExist = requiredFile();
   request.startFile = std::string(mDefaultFile).substr(0, 260);
   request.startFolder = std::string(mDefaultPath).substr(0, 260);
   request.title = std::string(mTitle).substr(0, 260);
   // Filters are pairs of description and pattern, each ended by '|'.
   const std::string filters = std::string(mFilters).substr(0, 255);
   // "Images|*.png|" yields "Images" and "*.png"; the closing bar adds no empty entry because the
   // loop ends once from reaches the length. An empty piece between two bars is kept, so
   // descriptions and patterns stay in step.
   size_t from = 0;
   while (from < filters.size())
   {
      const size_t bar = filters.find('|', from);
      request.filters.push_back(filters.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos)
         break;
      from = bar + 1;
   }
   // The sense is inverted here: the system flag is set when the script did not ask for a
   // directory change.
   if (!(mFlags & FlagChangePath))
      request.flags |= OFN_NOCHANGEDIR;
   if (mFlags & FlagMustExist)
      request.flags |= OFN_FILEMUSTEXIST;
   if ((mFlags & FlagOpen) && (mFlags & FlagMultipleFiles))
      request.flags |= OFN_ALLOWMULTISELECT;
   if (mFlags & FlagOverwritePrompt)
      request.flags |= OFN_OVERWRITEPROMPT;

   winState.modal = true;
   // Taken before the dialog opens and set again right after it, before the result is examined, so
   // confirming and cancelling take the same course.
   const StringTableEntry workingDirectory = Platform::workingDirectory();
   FileDialogResult result;
   const bool confirmed = showFileDialog(request, result);
   Platform::setWorkingDirectory(workingDirectory);
   winState.modal = false;
   if (!confirmed)
      return false;

   char path[1024];
   platformSprintf(path, sizeof(path), "%s", result.path.c_str());
   Platform::toForwardSlashes(path);

   if (mFlags & FlagFolderMode)
   {
      mFileName = StringTable_insert(path);
      return true;
   }
   const bool multiple = (mFlags & FlagOpen) && (mFlags & FlagMultipleFiles);
   // No separate names means that path is already the complete file. With multiple selection on, a
   // single choice is still reported as files[0] with a count of 1, so scripts can read both cases
   // alike.
   if (result.names.empty())
   {
      if (multiple)
      {
         setIndexedField(this, "files", 0, path);
         setFieldText(StringTable_insert("fileCount"), nullptr, "1");
      }
      else
         mFileName = StringTable_insert(path);
      return true;
   }
   // Here path is the folder and the names are relative to it. With "C:/art" and the names "a.png"
   // and "b.png", the loop fills files 0 and 1 and the count becomes "2".
   for (U32 i = 0; i < result.names.size(); ++i)
   {
      char full[1024];
      Platform::makeAbsolutePath(result.names[i].c_str(), full, sizeof(full), path);
      setIndexedField(this, "files", i, full);
   }
   char count[16];
   platformSprintf(count, sizeof(count), "%u", U32(result.names.size()));
   setFieldText(StringTable_insert("fileCount"), nullptr, count);
   return true;
}

ConsoleMethod(FileDialog, Execute, bool, 2, 2, "() Shows the dialog; true when the user confirmed.")
{
   return object->Execute();
}
