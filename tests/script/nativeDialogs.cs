// Message boxes, pop-up menus, file dialogs and CD audio, answered through the
// dialog answer queue as no user is there to answer.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("nativeDialogs: " @ %what);
}

// Message boxes: named button sets and icons, the mapped results.
queueDialogAnswer("no");
check(messageBox("Save", "Save changes?", "SaveDontSaveCancel", "Question") == $MRDontSave, "No gives $MRDontSave");
queueDialogAnswer("cancel");
check(messageBox("Title", "Only title and message") == $MRCancel, "default set is OK and Cancel");
queueDialogAnswer("retry");
check(messageBox("Disk", "Try again?", "retrycancel", "stop") == $MRRetry, "set names ignore case");
queueDialogAnswer("yes");
check(messageBox("Save", "Save?", "SaveDontSave") == $MROk, "Yes gives $MROk");
check(messageBox("Plain", "No answer queued", "Ok", "Warning") == $MROk, "headless box takes its default button");

// Pop-up menus: ids by menu number, separators, sub-menus, selection.
new PopupMenu(FileMenu) { isPopup = true; };
check(FileMenu.isPopup, "isPopup field");
// Each menu owns a block of 100 ids from its number times 100.
%base = FileMenu.insertItem(0, "Open", "Ctrl O") - 1;
check(%base % 100 == 0, "first item id");
check(FileMenu.insertItem(1) == %base + 2, "a separator uses an id");
check(FileMenu.insertItem(2, "Quit") == %base + 3, "third item id");
new PopupMenu(RecentMenu);
check(RecentMenu.insertItem(0, "a.txt") == (%base + 100) + 1, "second menu's block");
%sub = FileMenu.insertSubMenu(3, "Recent", RecentMenu);
check(%sub == %base + 4, "sub-menu id");
check(FileMenu.insertItem(4, "Close") == %sub, "the next item gets the same number");
check(FileMenu.insertSubMenu(5, "Again", RecentMenu) == -1, "a sub-menu only once");
check(FileMenu.insertSubMenu(5, "Bad", 999999) == -1, "not a menu");

function FileMenu::onSelectItem(%this, %pos, %text)
{
   $selected = %pos @ ":" @ %text;
   return true;
}
function RecentMenu::onSelectItem(%this, %pos, %text)
{
   $selected = "recent " @ %pos @ ":" @ %text;
   return true;
}

queueDialogAnswer("0");
FileMenu.showPopup();
check($selected $= "0:Open\tCtrl O", "chosen item's callback: " @ $selected);
$selected = "";
queueDialogAnswer("3.0");
FileMenu.showPopup(10, 10);
check($selected $= "recent 0:a.txt\t", "a sub-menu item goes to the sub-menu: " @ $selected);
$selected = "";
FileMenu.showPopup();
check($selected $= "", "a cancelled menu calls nothing");

FileMenu.enableItem(2, false);
queueDialogAnswer("2");
FileMenu.showPopup();
check($selected $= "", "a greyed item cannot be chosen");
FileMenu.checkItem(2, false);
queueDialogAnswer("2");
FileMenu.showPopup();
check($selected $= "2:Quit\t", "checkItem ends the greyed state");

FileMenu.checkItem(0, true);
check(FileMenu.isItemChecked(0) && !FileMenu.isItemChecked(2), "check marks");
FileMenu.checkRadioItem(0, 2, 2);
check(!FileMenu.isItemChecked(0) && FileMenu.isItemChecked(2), "radio marks");

FileMenu.removeItem(3);
check(isObject(RecentMenu), "a removed sub-menu is not deleted");
FileMenu.delete();
check(isObject(RecentMenu), "it left the set when it was removed");
RecentMenu.delete();

// File dialogs.
new OpenFileDialog(OpenDlg) { Filters = "Scripts|*.cs|All|*.*"; };
// The test runs in its own folder: the working directory is the default path.
%dir = OpenDlg.DefaultPath;
check(isFile(%dir @ "/nativeDialogs.cs"), "default path is the working directory: " @ %dir);
check(OpenDlg.MustExist $= "true" && OpenDlg.MultipleFiles $= "false" && OpenDlg.ChangePath $= "false", "flags");
OpenDlg.DefaultPath = %dir @ "/no such folder";
check(OpenDlg.DefaultPath $= %dir, "a missing folder is not taken");
OpenDlg.FileName = "x";
check(OpenDlg.FileName $= "", "FileName is read-only");
queueDialogAnswer("nativeDialogs.cs");
check(OpenDlg.Execute(), "a queued file is chosen");
check(OpenDlg.FileName $= (%dir @ "/nativeDialogs.cs"), "chosen path: " @ OpenDlg.FileName @ " in " @ %dir);
queueDialogAnswer("CMakeLists.txt");
check(!OpenDlg.Execute() && OpenDlg.FileName $= (%dir @ "/nativeDialogs.cs"), "the filter holds; a refused answer changes nothing");
queueDialogAnswer("missing.cs");
check(!OpenDlg.Execute(), "a missing file is refused");
check(!OpenDlg.Execute(), "cancel");
OpenDlg.MultipleFiles = true;
queueDialogAnswer("nativeDialogs.cs");
check(OpenDlg.Execute() && OpenDlg.fileCount $= "1" && OpenDlg.files0 $= (%dir @ "/nativeDialogs.cs"), "one of several");
queueDialogAnswer("nativeDialogs.cs|shellFunctions.cs");
check(OpenDlg.Execute() && OpenDlg.fileCount $= "2" && OpenDlg.files1 $= (%dir @ "/shellFunctions.cs"), "several files");
OpenDlg.delete();

new SaveFileDialog(SaveDlg);
check(SaveDlg.OverwritePrompt $= "true", "save dialog prompts");
queueDialogAnswer("new.txt");
check(SaveDlg.Execute() && SaveDlg.FileName $= (%dir @ "/new.txt"), "save name");
SaveDlg.delete();

new OpenFolderDialog(FolderDlg) { fileMustExist = "nativeDialogs.cs"; };
queueDialogAnswer(%dir);
check(FolderDlg.Execute() && FolderDlg.FileName $= %dir, "folder with the file");
FolderDlg.fileMustExist = "nothing.here";
queueDialogAnswer(%dir);
check(!FolderDlg.Execute(), "folder without the file");
FolderDlg.delete();

// CD audio: no drive here, every call says so.
check(redbookGetDeviceCount() == 0, "no CD drives");
check(!redbookOpen() && redbookGetLastError() $= "Failed to find device", "open without a drive");
check(redbookGetDeviceName(0) $= "" && redbookGetLastError() $= "Invalid device index", "device name");
check(!redbookPlay(0) && redbookGetLastError() $= "No device is currently open", "play");
check(!redbookClose() && !redbookStop() && !redbookSetVolume(0.5), "close, stop, volume");
check(redbookGetTrackCount() == 0 && redbookGetVolume() == 0, "counts and volume");

quit();
