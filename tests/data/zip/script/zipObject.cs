// ZipObject from script: write an archive, then add, replace and delete
// members across reopening. The test that runs this checks the archive with unzip.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("zipObject: " @ %what);
}
setLogMode(0);
setScriptHashing(false);

%file = new FileObject();
check(%file.openForWrite("zipScript/source.txt"), "source file");
%file.writeLine("added from a file");
%file.close();
%file.delete();

%zip = new ZipObject();
check(%zip.openArchive("zipScript/script.zip", "write"), "open for write");
%s = %zip.openFileForWrite("notes/first.txt");
check(%s != 0, "member stream");
%s.writeLine("first version");
%zip.closeFile(%s);
%s2 = %zip.openFileForWrite("doomed.txt");
%s2.writeLine("to be deleted");
%zip.closeFile(%s2);
check(%zip.addFile("zipScript/source.txt", "added.txt"), "addFile");
check(!%zip.addFile("zipScript/source.txt", "added.txt", false), "addFile without replace");
check(%zip.getFileEntryCount() == 3, "three entries");
%zip.closeArchive();
check(%zip.getFileEntryCount() == 0 && %zip.getFileEntry(0) $= "", "closed");

// Reopen: replace one member, delete another.
check(%zip.openArchive("zipScript/script.zip", "readwrite"), "open readwrite");
check(%zip.getFileEntryCount() == 3, "entries after reopening");
%entry = %zip.getFileEntry(0);
check(getField(%entry, 0) $= "notes/first.txt" && getField(%entry, 1) == 15 && getField(%entry, 3) == 8
      && strlen(getField(%entry, 4)) == 8, "entry line " @ %entry);
check(%zip.getFileEntry(99) $= "" && %zip.getFileEntry(-1) $= "", "entry out of range");
%r = %zip.openFileForRead("notes/first.txt");
check(%r.readLine() $= "first version", "read before replacing");
%zip.closeFile(%r);
%w = %zip.openFileForWrite("notes/first.txt");
%w.writeLine("second version");
%zip.closeFile(%w);
check(%zip.deleteFile("doomed.txt"), "deleteFile");
check(!%zip.deleteFile("never.txt"), "deleteFile of a missing member");
%zip.closeFile(%zip);
%zip.closeArchive();

check(%zip.openArchive("zipScript/script.zip"), "open for reading");
check(%zip.getFileEntryCount() == 2, "two entries left");
%r = %zip.openFileForRead("notes/first.txt");
check(%r.readLine() $= "second version", "replaced member");
%zip.closeFile(%r);
check(%zip.openFileForRead("doomed.txt") == 0, "deleted member");
check(%zip.extractFile("added.txt", "zipScript/extracted.txt"), "extractFile");
%zip.closeArchive();
%zip.delete();

// The archive's folder is mounted: its members are resources now.
%file = new FileObject();
check(%file.openForRead("zipScript/script/notes/first.txt"), "member as a resource");
check(%file.readLine() $= "second version", "mounted member is the new one");
%file.close();
check(%file.openForRead("zipScript/extracted.txt") && %file.readLine() $= "added from a file", "extracted");
%file.delete();
echo("zipObject script done");
quit();
