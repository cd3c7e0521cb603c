// File dialogs of the stand-in: GTK 3's file chooser, or the answer queue.
#include "platformWin32/winapi/fileDialog.h"

#include "platformWin32/winapi/messageBox.h"

#include <cstring>
#include <fnmatch.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

namespace winapi
{
namespace
{
// Lets the user, or a queued answer, choose files or a folder. showFileDialog first asks for a
// queued answer and opens the GTK chooser only when there is none. Both paths test choices with
// acceptable, though saving through GTK only refuses folders. Both return one choice as a full
// path, and several as their folder plus bare names. Start paths and queued answers may use
// backslashes, which are turned into slashes before use.
bool isDirectory(const std::string& path)
{
   struct stat info;
   return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path)
{
   struct stat info;
   return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string withSlashes(std::string path)
{
   for (char& c : path)
      if (c == '\\')
         c = '/';
   return path;
}

// An absolute or empty name is returned unchanged. Otherwise exactly one slash is put between the
// parts: "art" or "art/" with "a.png" gives "art/a.png".
std::string joinPath(const std::string& folder, const std::string& name)
{
   if (name.empty() || name[0] == '/')
      return name;
   return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Keeps the slash when it is the root: "/a.png" gives "/", "art/a.png" gives "art", and a bare
// "a.png" gives an empty string.
std::string folderOf(const std::string& path)
{
   const size_t slash = path.rfind('/');
   return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

// Whether a chosen path may be taken under the request's rules.
bool acceptable(const FileDialogRequest& request, const std::string& path)
{
   // In folder mode the filters and flags play no part; the folder must exist and, when
   // fileMustExist is set, hold that regular file.
   if (request.folderMode)
      return isDirectory(path) && (request.fileMustExist.empty() || isFile(joinPath(path, request.fileMustExist)));
   if (isDirectory(path))
      return false;
   // Without this flag a path that doesn't exist yet passes, as a new file's name must.
   if ((request.flags & OFN_FILEMUSTEXIST) && !isFile(path))
      return false;
   if (request.filters.size() >= 2 && !matchesFilterPattern(path.c_str(), request.filters[1].c_str()))
      return false;
   return true;
}

// Splits the answer at each bar and checks every path before touching the result. With start
// folder "art", the answer "a.png|b.png" gives path "art" and names "a.png" and "b.png". An answer
// without any non-empty piece counts as a cancel.
bool answerFromQueue(const FileDialogRequest& request, const char* answer, FileDialogResult& result)
{
   std::vector<std::string> paths;
   const char* start = answer;
   while (*start)
   {
      const char* bar = std::strchr(start, '|');
      const std::string one(start, bar ? size_t(bar - start) : std::strlen(start));
      if (!one.empty())
         paths.push_back(joinPath(withSlashes(request.startFolder), withSlashes(one)));
      if (!bar)
         break;
      start = bar + 1;
   }
   // Several paths need the multi-select flag, just as in the chooser.
   if (paths.empty() || (paths.size() > 1 && !(request.flags & OFN_ALLOWMULTISELECT)))
      return false;
   for (const std::string& path : paths)
      if (!acceptable(request, path))
         return false;
   result = FileDialogResult();
   if (paths.size() == 1)
   {
      result.path = paths[0];
      return true;
   }
   result.path = folderOf(paths[0]);
   for (const std::string& path : paths)
   {
      // The result has room for one folder only, so paths from different folders are refused.
      if (folderOf(path) != result.path)
         return false;
      result.names.push_back(path.substr(path.rfind('/') + 1));
   }
   return true;
}

// Context for updateFolderOk. It borrows both pointers, so the dialog and the request must outlive
// the signal connections.
struct FolderCheck
{
   GtkWidget* dialog;
   const FileDialogRequest* request;
};

void updateFolderOk(GtkFileChooser* chooser, gpointer data)
{
   auto* check = static_cast<FolderCheck*>(data);
   // The chooser hands over a newly allocated string that must be freed. With nothing selected,
   // the folder being shown is judged instead.
   gchar* folder = gtk_file_chooser_get_filename(chooser);
   if (!folder)
      folder = gtk_file_chooser_get_current_folder(chooser);
   const bool ok = folder && acceptable(*check->request, folder);
   g_free(folder);
   // Greys out the accept button until the folder holds the required file.
   gtk_dialog_set_response_sensitive(GTK_DIALOG(check->dialog), GTK_RESPONSE_ACCEPT, ok);
}

void addFilters(GtkFileChooser* chooser, const std::vector<std::string>& filters)
{
   // Filters come in pairs, so a description left without a pattern at the end is ignored.
   for (size_t i = 0; i + 1 < filters.size(); i += 2)
   {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, filters[i].c_str());
      std::string patterns = filters[i + 1];
      size_t from = 0;
      // "*.png;*.jpg" is cut at 5 and the search resumes at 6. A trailing semicolon leaves an
      // empty piece, which is skipped.
      while (from <= patterns.size())
      {
         const size_t semicolon = patterns.find(';', from);
         const std::string one =
             patterns.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
         if (!one.empty())
         {
            // The system's patterns ignore case; GTK's do not, so both cases are offered.
            gtk_file_filter_add_pattern(filter, one.c_str());
            gchar* upper = g_ascii_strup(one.c_str(), -1);
            gtk_file_filter_add_pattern(filter, upper);
            g_free(upper);
         }
         if (semicolon == std::string::npos)
            break;
         from = semicolon + 1;
      }
      gtk_file_chooser_add_filter(chooser, filter);
   }
}

bool runGtkDialog(const FileDialogRequest& request, FileDialogResult& result)
{
   // GTK is started once per process and the outcome is kept, so after a failure later calls also
   // return false, which callers read as a cancel.
   static bool gtkReady = gtk_init_check(nullptr, nullptr);
   if (!gtkReady)
      return false;
   const GtkFileChooserAction action = request.folderMode ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                       : request.save     ? GTK_FILE_CHOOSER_ACTION_SAVE
                                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
   const char* title = !request.title.empty() ? request.title.c_str()
                       : request.folderMode   ? "Choose Folder"
                       : request.save         ? "Save As"
                                              : "Open";
   GtkWidget* dialog = gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                   request.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
   GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
   if (!request.folderMode)
      addFilters(chooser, request.filters);
   const std::string folder = withSlashes(request.startFolder);
   if (!folder.empty())
      gtk_file_chooser_set_current_folder(chooser, folder.c_str());
   if (!request.startFile.empty())
   {
      const std::string file = withSlashes(request.startFile);
      if (request.save)
         gtk_file_chooser_set_current_name(chooser, file.substr(file.rfind('/') + 1).c_str());
      else
         gtk_file_chooser_set_filename(chooser, file.c_str());
   }
   gtk_file_chooser_set_select_multiple(chooser, !request.save && (request.flags & OFN_ALLOWMULTISELECT));
   gtk_file_chooser_set_do_overwrite_confirmation(chooser, (request.flags & OFN_OVERWRITEPROMPT) != 0);
   // The signal handlers keep this local's address; that holds because the dialog is destroyed
   // before the function returns.
   FolderCheck check{dialog, &request};
   if (request.folderMode && !request.fileMustExist.empty())
   {
      g_signal_connect(chooser, "selection-changed", G_CALLBACK(updateFolderOk), &check);
      g_signal_connect(chooser, "current-folder-changed", G_CALLBACK(updateFolderOk), &check);
   }

   bool confirmed = false;
   // A refused choice runs the same dialog again, so the user can correct it. Any response other
   // than accept ends the loop unconfirmed, with the result untouched.
   while (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT)
   {
      GSList* files = gtk_file_chooser_get_filenames(chooser);
      std::vector<std::string> paths;
      for (GSList* it = files; it; it = it->next)
      {
         paths.emplace_back(static_cast<char*>(it->data));
         g_free(it->data);
      }
      g_slist_free(files);
      bool ok = !paths.empty();
      for (const std::string& path : paths)
         ok = ok && (request.save ? !isDirectory(path) : acceptable(request, path));
      if (!ok)
         continue;
      result = FileDialogResult();
      if (paths.size() == 1)
         result.path = paths[0];
      else
      {
         result.path = folderOf(paths[0]);
         for (const std::string& path : paths)
            result.names.push_back(path.substr(path.rfind('/') + 1));
      }
      confirmed = true;
      break;
   }
   gtk_widget_destroy(dialog);
   // Handles the events left by the destruction, so the window really disappears although no GTK
   // loop keeps running here.
   while (gtk_events_pending())
      gtk_main_iteration();
   return confirmed;
}
} // namespace

// Compares only the part after the last slash, so folder names can't match. "art/A.PNG" matches
// "*.jpg;*.png" on its second piece; a null or empty list matches nothing.
bool matchesFilterPattern(const char* path, const char* patterns)
{
   const char* slash = std::strrchr(path, '/');
   const char* name = slash ? slash + 1 : path;
   std::string list = patterns ? patterns : "";
   size_t from = 0;
   while (true)
   {
      const size_t semicolon = list.find(';', from);
      const std::string one = list.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
      if (!one.empty() && fnmatch(one.c_str(), name, FNM_CASEFOLD) == 0)
         return true;
      if (semicolon == std::string::npos)
         return false;
      from = semicolon + 1;
   }
}

bool showFileDialog(const FileDialogRequest& request, FileDialogResult& result)
{
   char answer[4096];
   bool answered = false;
   // Once an answer is taken it decides the outcome: a cancel or a refused path returns false and
   // does not open the chooser.
   if (takeDialogAnswer(answer, sizeof(answer), &answered))
      return answered && answerFromQueue(request, answer, result);
   return runGtkDialog(request, result);
}
} // namespace winapi
