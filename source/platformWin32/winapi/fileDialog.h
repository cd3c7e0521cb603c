#pragma once
// Stand-in for the system's open-file and save-file dialogs, over GTK 3's file
// chooser. With no display, or while answers are queued (messageBox.h), the
// dialog takes the next queued answer instead: a path, several paths joined by
// '|', or "" to cancel; a queued answer is held to the same rules a user's
// choice is (filters, existence, folders only).
#include <string>
#include <vector>

#include "platform/types.h"
#include "platformWin32/winapi/window.h"

namespace winapi
{
enum : U32
{
   OFN_OVERWRITEPROMPT = 0x2,
   OFN_NOCHANGEDIR = 0x8,
   OFN_ALLOWMULTISELECT = 0x200,
   OFN_FILEMUSTEXIST = 0x1000,
};

struct FileDialogRequest
{
   HWND owner = nullptr;
   bool save = false;
   bool folderMode = false;          ///< only folders can be chosen
   std::string fileMustExist;        ///< folder mode: a file the chosen folder must hold
   std::vector<std::string> filters; ///< description, pattern, description, pattern...
   std::string startFile;
   std::string startFolder;
   std::string title; ///< empty for the system's title
   U32 flags = 0;
};

struct FileDialogResult
{
   /// One chosen path, or the folder of several chosen names.
   std::string path;
   /// The names when several files were chosen; empty for one.
   std::vector<std::string> names;
};

/// Shows the dialog; false when it was cancelled.
bool showFileDialog(const FileDialogRequest& request, FileDialogResult& result);

/// True when a path's file name matches a pattern list such as "*.png;*.jpg"
/// (ignoring case, as the system's dialogs do).
bool matchesFilterPattern(const char* path, const char* patterns);
} // namespace winapi
