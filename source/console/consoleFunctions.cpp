/*
 * Provides the script language's built-in functions for text, logging, evaluation and program
 * control, and runs and compiles script files for the engine. The word, field and record functions
 * share one set of unit helpers that differ only by separator set; those helpers return a shared
 * static buffer, so the script functions copy the result at once. Running a file resolves its
 * name, then takes its code from the journal, from a compiled file or from the source text, and
 * checks the digest of compiled bytes before loading them when hashing is on. Nesting depth,
 * journaling depth and the failure flag live in one ExecState, and after a hashing failure no file
 * runs until that state is reset.
 */
#include "console/consoleFunctions.h"

#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "console/scanner.h"
#include "console/scriptHash.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/journal.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformInput.h"
#include "platform/platformVideo.h"

// Services of the Windows layer that the script functions use.
namespace Platform
{
void AlertOK(const char* title, const char* message);
bool openWebBrowser(const char* url);
} // namespace Platform

namespace
{
// The sets are nested: a newline ends a record, a field and a word alike, and a tab ends a field
// and a word. Word and field indices therefore run on across lines.
const char* const WordSeparators = " \t\n";
const char* const FieldSeparators = "\t\n";
const char* const RecordSeparators = "\n";

/// Separators of a set; an empty set falls back to the blank.
const char* usableSet(const char* separators) { return separators && separators[0] ? separators : " "; }

// Keeps the text in one static buffer, so a result holds only until the next unit call. The new
// text is complete before the swap, which lets an earlier result be passed in as the next call's
// input.
const char* unitResult(std::string&& text)
{
   static std::string buffer;
   buffer.swap(text);
   return buffer.c_str();
}

/// Skips count units; null when the text ends before each has its separator.
const char* skipUnits(const char* text, S32 count, const char* separators)
{
   // Neighbouring separators are not merged, so units can be empty: in "a  b" with blanks, unit 1
   // is empty and unit 2 is "b". For "a ", skipping one unit gives the empty unit at the end,
   // while skipping two gives null.
   const char* p = text;
   for (S32 i = 0; i < count; i++)
   {
      p += platformStrcspn(p, separators);
      if (!*p)
         return nullptr;
      p++;
   }
   return p;
}
} // namespace

//------------------------------------------------------------------------------
// Text units

const char* getStringUnit(const char* text, S32 index, const char* separators)
{
   // A negative index, a null text and a unit past the end all give an empty string, which a
   // caller cannot tell from a unit that is really empty.
   if (!text || index < 0)
      return unitResult(std::string());
   separators = usableSet(separators);
   const char* start = skipUnits(text, index, separators);
   if (!start)
      return unitResult(std::string());
   return unitResult(std::string(start, platformStrcspn(start, separators)));
}

const char* getStringUnits(const char* text, S32 first, S32 last, const char* separators)
{
   if (!text || first < 0 || last < first)
      return unitResult(std::string());
   separators = usableSet(separators);
   const char* start = skipUnits(text, first, separators);
   if (!start)
      return unitResult(std::string());
   // The inner separators are kept as they are. For "a b c" with first 0 and last 1, p stops at
   // the second blank and the result is "a b". A last index past the end simply takes the rest of
   // the text.
   const char* p = start;
   for (S32 i = first;; i++)
   {
      p += platformStrcspn(p, separators);
      if (!*p)
         break;
      if (i == last)
      {
         // A separator that ends the whole text belongs to the last unit.
         if (!p[1])
            p++;
         break;
      }
      p++;
   }
   return unitResult(std::string(start, p - start));
}

U32 getStringUnitCount(const char* text, const char* separators)
{
   if (!text || !text[0])
      return 0;
   separators = usableSet(separators);
   U32 count = 0;
   // Each separator closes one unit, and a text that does not end in a separator has one more open
   // unit. So "a b" and "a b " both count 2, while "a  b" counts 3 with its empty middle unit. The
   // early return for an empty text is what makes p[-1] valid below.
   const char* p = text;
   for (; *p; p++)
      if (platformStrchr(separators, *p))
         count++;
   if (!platformStrchr(separators, p[-1]))
      count++;
   return count;
}

const char* setStringUnit(const char* text, S32 index, const char* replacement, const char* separators)
{
   // Padding beyond this many missing units is refused: no text of a game
   // holds a million words, and the padding would take that much memory.
   constexpr S32 MaxMissingUnits = 1000000;
   if (!text)
      text = "";
   if (!replacement)
      replacement = "";
   separators = usableSet(separators);
   if (index < 0)
      return unitResult(std::string(text));

   // Moves p to the start of the wanted unit, with missing counting the separators the text lacks.
   // For "a b" and index 4, one blank is found and missing ends at 3.
   const char* p = text;
   S32 missing = index;
   while (missing > 0)
   {
      p += platformStrcspn(p, separators);
      if (!*p)
         break;
      p++;
      missing--;
   }
   if (missing > MaxMissingUnits)
      return unitResult(std::string(text));

   // Missing units are made with the first separator of the set: "a b", index 4 and "x" give "a
   // b", three blanks and "x". Otherwise the old unit is passed over and rest begins at the
   // separator after it, which is kept.
   std::string result(text, p - text);
   const char* rest = "";
   if (missing > 0)
      result.append(size_t(missing), separators[0]);
   else
      rest = p + platformStrcspn(p, separators);
   result += replacement;
   result += rest;
   return unitResult(std::move(result));
}

const char* removeStringUnit(const char* text, S32 index, const char* separators)
{
   if (!text)
      text = "";
   separators = usableSet(separators);
   const char* start = index < 0 ? nullptr : skipUnits(text, index, separators);
   if (!start)
      return unitResult(std::string(text));
   // One separator has to go with the unit. Removing unit 1 of "a b c" takes the blank after it
   // and gives "a c"; the last unit has none after it, so the one before it goes and unit 2 leaves
   // "a b". A sole unit leaves an empty text.
   const char* end = start + platformStrcspn(start, separators);
   std::string result;
   if (*end)
      result = std::string(text, start - text) + (end + 1);
   else if (start > text)
      result.assign(text, start - text - 1);
   return unitResult(std::move(result));
}

//------------------------------------------------------------------------------
// Script files

namespace
{
// State shared by nested script runs. execDepth counts the executeFile calls now active,
// journalDepth is the depth beyond which a script counts as journaled, and scriptFailed blocks
// further runs.
struct ExecState
{
   S32 execDepth = 0;
   S32 journalDepth = 1;
   bool scriptFailed = false;
};

ExecState& execState()
{
   static ExecState state;
   return state;
}

/// The compiled extension: ".edso" for editor scripts (".ed.cs", ".ed.gui").
const char* compiledExtension(const char* fileName)
{
   const char* dot = platformStrrchr(fileName, '.');
   if (dot && (platformStricmp(dot, ".cs") == 0 || platformStricmp(dot, ".gui") == 0))
   {
      U32 stem = U32(dot - fileName);
      // For "tool.ed.cs" the dot is at 7 and ".ed" stands just before it, so the answer is
      // ".edso". The stem test keeps dot - 3 inside the name.
      if (stem >= 3 && platformStrnicmp(dot - 3, ".ed", 3) == 0)
         return ".edso";
   }
   return ".dso";
}

// The file name part of a path. Callers look for the extension's dot in this part only, so that a
// dot in a folder name is not mistaken for one.
const char* lastComponent(const char* path)
{
   const char* slash = platformStrrchr(path, '/');
   return slash ? slash + 1 : path;
}

/// The resource entry a script may run from. A file fetched from a server is
/// never run by its name: a game that wants its code reads it and runs it itself.
ResourceObject* scriptEntry(const char* path)
{
   ResourceObject* object = ResourceManager->find(path);
   return object && !(object->flags & ResourceObject::Downloaded) ? object : nullptr;
}

bool knownFile(const char* path)
{
   // When there is a resource manager its answer is final and the disk is not asked, which is why
   // freshly written files have to be registered with it.
   if (ResourceManager)
      return scriptEntry(path) != nullptr;
   return Platform::pathIsFile(path);
}

/// Reads a whole file through the resource manager (from disk without one).
bool readWholeFile(const char* path, std::vector<U8>& out)
{
   out.clear();
   if (ResourceManager)
   {
      Stream* stream = ResourceManager->openStream(scriptEntry(path));
      if (!stream)
         return false;
      U32 size = stream->getStreamSize();
      out.resize(size);
      // An empty file reads successfully into an empty buffer, so callers that need content test
      // for that themselves. The stream is closed before the outcome is looked at, so that both
      // outcomes close it.
      bool ok = size == 0 || stream->read(size, out.data());
      ResourceManager->closeStream(stream);
      if (!ok)
         out.clear();
      return ok;
   }
   File file;
   if (file.openPath(path, File::Read) != File::Ok)
      return false;
   U32 size = file.sizeInBytes();
   out.resize(size);
   U32 got = 0;
   bool ok = size == 0 || file.readBytes(size, reinterpret_cast<char*>(out.data()), &got) == File::Ok;
   file.closeHandle();
   // A short read counts as a failure, and a failed read leaves the buffer empty instead of partly
   // filled.
   if (!ok || got != size)
   {
      out.clear();
      return false;
   }
   return true;
}

/// True when the compiled file is at least as new as its script.
bool compiledIsCurrent(const char* compiledPath, const char* scriptPath)
{
   FileTime compiledTime{}, scriptTime{};
   if (!Platform::getFileTimes(compiledPath, nullptr, &compiledTime))
      return false;
   // When the script's own time cannot be read there is nothing to show that it is newer, so the
   // compiled file stands.
   if (!Platform::getFileTimes(scriptPath, nullptr, &scriptTime))
      return true;
   return Platform::compareFileTimes(compiledTime, scriptTime) >= 0;
}

/// Tells the resource manager about a file just written, so that later
/// look-ups find it with its new size.
void registerWrittenFile(const char* path)
{
   if (!ResourceManager)
      return;
   const char* slash = platformStrrchr(path, '/');
   if (!slash)
      return;
   std::string folder(path, slash - path);
   Vector<FileListEntry> files;
   FileListEntry entry;
   // A path such as "/main.cs" leaves an empty folder text, which is entered as "/".
   entry.pathName = StringTable_insert(folder.empty() ? "/" : folder.c_str(), true);
   entry.itemName = StringTable_insert(slash + 1, true);
   S32 size = Platform::fileSize(path);
   entry.itemSize = size < 0 ? 0 : U32(size);
   files.push_back(entry);
   ResourceManager->addFiles(files, true, false);
}

bool writeCompiledFile(const char* path, const std::vector<U8>& bytes)
{
   // The path is checked before the file is opened, so a refused path is never touched on disk.
   if (!Con::isValidScriptWritePath(path))
   {
      Con::printError("exec: writing the compiled script %s is not allowed.", path);
      return false;
   }
   FileStream file;
   if (!file.open(path, FileStream::Write))
      return false;
   bool written = file.write(U32(bytes.size()), bytes.data());
   file.close();
   // Registration comes after the close, since it asks the platform for the size of the finished
   // file.
   if (written)
      registerWrittenFile(path);
   return written;
}

void leaveFullScreen()
{
   if (Video::isFullScreen())
      Video::toggleFullScreen();
}

/// Stops the game after script hashing rejected a file.
void failScripts(const char* title, const char* message)
{
   // From here on executeFile turns down every file until resetScriptExecution clears the flag.
   execState().scriptFailed = true;
   leaveFullScreen();
   Platform::AlertOK(title, message);
   Platform::postQuit(0);
}

// Puts the number together byte by byte, low byte first, so neither the machine's byte order nor
// the alignment of the data matters. The bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
U32 readLittleU32(const U8* bytes)
{
   return U32(bytes[0]) | (U32(bytes[1]) << 8) | (U32(bytes[2]) << 16) | (U32(bytes[3]) << 24);
}

/// Loads compiled bytes (version word included) into a new block; null when
/// they are damaged (readCompiled has said why).
CodeBlock* loadCompiled(StringTableEntry scriptName, const std::vector<U8>& bytes)
{
   auto* block = new CodeBlock;
   // The length is tested first, as size - 4 would otherwise wrap to a huge unsigned number. A
   // block that fails to load is deleted here; a good one passes to the caller.
   if (bytes.size() < 4 || !block->readCompiled(scriptName, bytes.data() + 4, U32(bytes.size() - 4)))
   {
      delete block;
      return nullptr;
   }
   return block;
}

// Writes one length byte and then the name without a terminator. The cap at 255 keeps the length
// within its byte and within the 256-byte buffer that playJournaledScript reads into.
bool journalWriteName(const char* name)
{
   U32 length = platformStrlen(name);
   if (length > 255)
      length = 255;
   U8 count = U8(length);
   return Journal::write(1, &count) && Journal::write(length, name);
}

bool journalWriteBool(bool value)
{
   U8 byte = value ? 1 : 0;
   return Journal::write(1, &byte);
}

/// Plays a journaled script back from the journal.
bool playJournaledScript(StringTableEntry scriptName, bool noCalls)
{
   U8 nameLength = 0;
   char name[256];
   U8 opened = 0;
   // The reads follow the order in which executeFile records: name, opened flag, size, text. The
   // name is not used, but it has to be consumed so that the next read starts at the flag.
   if (!Journal::read(1, &nameLength) || !Journal::read(nameLength, name) || !Journal::read(1, &opened) || !opened)
   {
      Con::printTypedError(Con::Script, "Journal script read (failed) for %s", scriptName);
      return false;
   }
   U32 size = 0;
   if (!Journal::readU32(size))
   {
      Con::printTypedError(Con::Script, "Journal script read (failed) for %s", scriptName);
      return false;
   }
   std::string text(size, '\0');
   if (size && !Journal::read(size, &text[0]))
   {
      Con::printTypedError(Con::Script, "Journal script read (failed) for %s", scriptName);
      return false;
   }
   Con::printMessage("Executing (journal-read) %s.", scriptName);
   auto* block = new CodeBlock;
   block->compileAndRun(scriptName, text.c_str(), noCalls);
   return true;
}

// Counts a script run for as long as the object lives, so every return from executeFile lowers the
// depth again. Copying is ruled out because a copy would lower it a second time.
struct ExecDepthScope
{
   ExecDepthScope() { execState().execDepth++; }
   ~ExecDepthScope() { execState().execDepth--; }
   ExecDepthScope(const ExecDepthScope&) = delete;
   ExecDepthScope& operator=(const ExecDepthScope&) = delete;
};

/// Expands a script name relative to the running script and makes it
/// absolute; false (after the error) when it names no script file.
bool resolveScriptName(const char* fileName, const char* who, std::string& absolute, std::string& expanded)
{
   char buffer[1024];
   // A failed expansion leaves an empty name, which the test further down turns into the error
   // message.
   if (!Con::expandFilename(buffer, sizeof(buffer), fileName))
      buffer[0] = 0;
   expanded = buffer;
   char full[1024];
   Platform::makeAbsolutePath(buffer, full, sizeof(full));
   absolute = full;
   // The last component must contain a dot: "scripts.d/main" is refused although its folder has
   // one.
   if (!buffer[0] || !platformStrchr(lastComponent(full), '.'))
   {
      // The who argument only selects the wording: "exec" gets the exec message, any other value
      // the compile message.
      if (platformStrcmp(who, "exec") == 0)
         Con::printTypedError(Con::Script, "exec: (1) invalid script file name %s.", fileName ? fileName : "");
      else
         Con::printTypedError(Con::Script, "compile: invalid script file %s.", fileName ? fileName : "");
      return false;
   }
   return true;
}
} // namespace

namespace Con
{
bool isValidScriptWritePath(const char* path)
{
   if (!path || !path[0])
      return false;
   char made[1024];
   Platform::makeAbsolutePath(path, made, sizeof(made));
   // Absolute paths keep their "..": fold them before looking where the path lies.
   std::vector<std::string> parts;
   // Empty parts and "." are dropped, and ".." removes the part before it, so "C:/game/a/../b.cs"
   // becomes "C:/game/b.cs". A ".." with nothing left to remove is ignored.
   for (const char* p = made; *p;)
   {
      const char* slash = platformStrchr(p, '/');
      std::string part(p, slash ? slash - p : platformStrlen(p));
      if (part == "..")
      {
         if (!parts.empty())
            parts.pop_back();
      }
      else if (!part.empty() && part != ".")
         parts.push_back(part);
      p = slash ? slash + 1 : p + part.size();
   }
   // A leading slash is put back only when the path had one, so that a path starting with a drive
   // letter still starts with it.
   std::string folded;
   for (const std::string& part : parts)
      folded += (folded.empty() && made[0] != '/' ? "" : "/") + part;
   const char* absolute = folded.c_str();
   if (parts.empty() || !platformStrchr(lastComponent(absolute), '.'))
      return false;
   // A yes from the resource manager is enough; a no still leaves the folder test below to decide.
   if (ResourceManager && ResourceManager->isValidWriteFileName(absolute))
      return true;
   // Compiled scripts live beside their sources, inside the game's folders.
   const char* roots[2] = {Platform::mainScriptDirectory(), Platform::workingDirectory()};
   for (const char* root : roots)
   {
      // Something must remain after the root is taken off, so the root folder itself does not
      // qualify.
      StringTableEntry below = root && root[0] ? Platform::stripPrefix(absolute, root) : nullptr;
      if (below && below[0])
         return true;
   }
   return false;
}

bool hasScriptFileFailed() { return execState().scriptFailed; }

// Starts the run state afresh, with the failure flag cleared and the journal depth back at 1, and
// resets the script hashing along with it.
void resetScriptExecution()
{
   execState() = ExecState();
   ScriptHash::reset();
}

bool executeFile(const char* fileName, bool noCalls, bool journalScript)
{
   ExecState& state = execState();
   if (state.scriptFailed)
      return false;

   ExecDepthScope depth;
   bool journaled = false;
   // An ordinary script at depth 1 finds journalDepth 1, is not journaled and sets it to 2, so a
   // script it runs at depth 2 is not journaled either. Each unjournaled run keeps the mark one
   // above its own depth.
   if (state.journalDepth < state.execDepth)
      journaled = true;
   else
      state.journalDepth = state.execDepth + 1;
   // Lowering the mark to the current depth makes nested scripts inherit journaling: with the mark
   // at 1, a script run at depth 2 meets 1 < 2 above and counts as journaled.
   if (journalScript && !journaled)
   {
      journaled = true;
      state.journalDepth = state.execDepth;
   }

   std::string absolute, expanded;
   if (!resolveScriptName(fileName, "exec", absolute, expanded))
      return false;
   // The extension is added to the full name, not exchanged for the old one: "main.cs" has the
   // compiled file "main.cs.dso".
   const std::string compiledName = absolute + compiledExtension(absolute.c_str());

   // The script's name: absolute when the game has the file, else its place
   // in the preferences folder.
   StringTableEntry scriptName = nullptr;
   // Either file is enough, so a script present only in compiled form still runs under its own
   // absolute name.
   if (knownFile(absolute.c_str()) || knownFile(compiledName.c_str()))
      scriptName = StringTable_insert(absolute.c_str(), true);
   else
   {
      const char* relative = Platform::stripKnownRoot(absolute.c_str());
      // A relative name that contains one of these pieces could lead out of the preferences
      // folder. The name then stays null and the call ends just below.
      if (!platformStrstr(relative, "..") && !platformStrstr(relative, "./") && !platformStrstr(relative, "~/"))
         scriptName = getPrefsPath(relative);
   }
   if (!scriptName || !scriptName[0])
      return false;

   const char* dot = platformStrrchr(lastComponent(scriptName), '.');
   const bool isMission = dot && platformStricmp(dot, ".mis") == 0;
   StringTableEntry prefs = getPrefsPath();
   const U32 prefsLength = prefs ? platformStrlen(prefs) : 0;
   const bool inPrefs = prefsLength && platformStrnicmp(scriptName, prefs, prefsLength) == 0;
   // Missions and scripts in the preferences folder run from their text, as do paths that are
   // still absolute once a known root is stripped, which means they lie outside the game's
   // folders. Journaled scripts do so too, because the journal holds text and playback compiles
   // that text.
   const bool useCompiled = !isMission && !journaled && !Con::getBoolVariable("$Scripts::ignoreDSOs") &&
                            !Platform::isAbsolutePath(Platform::stripKnownRoot(scriptName)) && !inPrefs;

   // Playback takes the text from the journal, so it leaves before the script's file or its
   // compiled file is read.
   if (journaled && Journal::isPlaying())
      return playJournaledScript(scriptName, noCalls);
   const bool recording = journaled && Journal::isRecording();

   const bool scriptExists = knownFile(scriptName);
   std::vector<U8> compiled;
   bool haveCompiled = false;
   // A compiled file counts when it is at least as new as the script, or when there is no script
   // to compare it with.
   if (useCompiled && knownFile(compiledName.c_str()) &&
       (!scriptExists || compiledIsCurrent(compiledName.c_str(), scriptName)))
   {
      // None of these failures ends the call: haveCompiled stays false, and an existing script is
      // then compiled again below. The size test also guarantees the four bytes of the version
      // word.
      if (!readWholeFile(compiledName.c_str(), compiled) || compiled.size() < 4)
         Con::printError("exec: compiled script %s cannot be read.", compiledName.c_str());
      else if (readLittleU32(compiled.data()) != CodeBlock::Version)
         Con::printWarning("exec: Found an old DSO (%s, ver %d < %d), ignoring.", compiledName.c_str(),
                           S32(readLittleU32(compiled.data())), S32(CodeBlock::Version));
      else
         haveCompiled = true;
   }

   // The record has a fixed order that playJournaledScript depends on: the name here, then the
   // opened flag, the size and the text.
   if (recording)
      journalWriteName(scriptName);

   // The script's text, when it is needed: to compile, or to run directly.
   std::string text;
   bool textRead = false;
   auto readScript = [&]() -> bool
   {
      std::vector<U8> bytes;
      bool opened = readWholeFile(scriptName, bytes);
      if (recording)
         journalWriteBool(opened);
      if (!opened || bytes.empty())
      {
         Con::printTypedError(Con::Script, "exec: (2) invalid script file %s.", scriptName);
         return false;
      }
      text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (recording)
      {
         Journal::writeU32(U32(text.size()));
         Journal::write(U32(text.size()), text.data());
      }
      textRead = true;
      return true;
   };
   // Compiles the text into the compiled file; false after a syntax error,
   // so that an older compiled file never stands in for a broken script.
   auto compileScript = [&]() -> bool
   {
      Con::printMessage("Compiling %s...", scriptName);
      CodeBlock compiler;
      std::vector<U8> bytes;
      if (!compiler.compileToBuffer(scriptName, text.c_str(), bytes))
         return false;
      // Failing to store the file only costs a new compilation next time, because the fresh bytes
      // in memory are what gets loaded.
      if (!writeCompiledFile(compiledName.c_str(), bytes))
         Con::printWarning("exec: could not write %s; running the script without it.", compiledName.c_str());
      // The new bytes take the place of those read from a file, so they pass through the same
      // digest check and loading step below.
      compiled.swap(bytes);
      haveCompiled = true;
      return true;
   };

   // The source is read only when no usable compiled file was found. When compiled files do not
   // apply, the text is kept to be run directly.
   if (scriptExists && !haveCompiled)
   {
      if (!readScript())
         return false;
      if (useCompiled && !compileScript())
         return false;
   }
   else if (!scriptExists && recording)
      journalWriteBool(false);

   bool result = false;
   if (haveCompiled)
   {
      Con::printMessage("Loading compiled script %s.", scriptName);
      // The digest is checked before anything of the file is used, so that
      // the code of a rejected file never runs.
      if (ScriptHash::isEnabled())
      {
         char digest[ScriptHash::DigestSize];
         // The digest covers the whole buffer, the version word included, although loading skips
         // that word.
         ScriptHash::computeKeyedDigest(reinterpret_cast<const char*>(compiled.data()), digest, S32(compiled.size()));
         if (!ScriptHash::checkScriptFileHash(compiledName.c_str(), digest, 0))
         {
            Con::printWarning("scriptfile corrupt: %s", compiledName.c_str());
            failScripts("Corrupted Scriptfile", "One or more scriptfiles are corrupt.\nPlease reinstall the game!");
            return false;
         }
      }
      CodeBlock* block = loadCompiled(scriptName, compiled);
      // A second try makes sense only when the bytes came from a file: if the text was already
      // read, they were just compiled from it. With hashing on there is no second try, because
      // recompiled bytes would bypass the digest check above.
      if (!block && scriptExists && !textRead && !ScriptHash::isEnabled())
      {
         Con::printError("exec: %s is damaged; compiling %s instead.", compiledName.c_str(), scriptName);
         if (!readScript() || !compileScript())
            return false;
         block = loadCompiled(scriptName, compiled);
      }
      if (!block)
         return false;
      // The returned true says that the script was loaded and started; the value its code produces
      // is not passed on.
      block->execute(0, scriptName, nullptr, 0, nullptr, noCalls, nullptr);
      return true;
   }

   // The text is still the source of the run here only for scripts that do not use compiled files;
   // the others have returned above.
   if (textRead)
   {
      Con::printMessage("Executing %s.", scriptName);
      auto* block = new CodeBlock;
      block->compileAndRun(scriptName, text.c_str(), noCalls);
      result = true;
   }
   else
      Con::printTypedWarning(Con::Script, "Missing file: %s!", expanded.c_str());

   if (ScriptHash::isEnabled())
   {
      result = false;
      Con::printWarning("Scriptfile Missing: %s\n", expanded.c_str());
      failScripts("Scriptfile Missing", "One or more scriptfiles are missing.\nPlease reinstall the game!");
   }
   return result;
}

bool compileFile(const char* fileName)
{
   std::string absolute, expanded;
   if (!resolveScriptName(fileName, "compile", absolute, expanded))
      return false;
   // Builds the name by the same rule as executeFile, so that a later exec looks for exactly this
   // file.
   const std::string compiledName = absolute + compiledExtension(absolute.c_str());

   std::vector<U8> bytes;
   // An empty script is refused in the same way as one that cannot be read.
   if (!readWholeFile(absolute.c_str(), bytes) || bytes.empty())
   {
      Con::printTypedError(Con::Script, "compile: invalid script file %s.", absolute.c_str());
      return false;
   }
   std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
   Con::printMessage("Compiling %s...", absolute.c_str());
   CodeBlock compiler;
   return compiler.compile(compiledName.c_str(), StringTable_insert(absolute.c_str(), true), text.c_str(),
                           ScriptHash::isEnabled());
}

bool writeCompiledScriptFile(const char* path, const U8* data, U32 size)
{
   // The bytes are copied into a vector so that writeCompiledFile can apply its path check and its
   // registration to this caller as well.
   std::vector<U8> bytes(data, data + size);
   return writeCompiledFile(path, bytes);
}
} // namespace Con

//------------------------------------------------------------------------------
// String functions

namespace
{
// The characters that the trim functions remove, the same three that separate words.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

/// Copies a piece of text into the return buffer.
const char* returnPiece(const char* start, U32 length)
{
   // One byte more than the text is taken for the terminator. The piece itself needs none, so it
   // may lie in the middle of a longer string.
   char* buffer = Con::allocReturnBuffer(length + 1);
   platformMemcpy(buffer, start, length);
   buffer[length] = 0;
   return buffer;
}

const char* returnText(const std::string& text) { return returnPiece(text.data(), U32(text.size())); }

/// The tag byte that starts a tagged string.
constexpr char TagByte = 1;
} // namespace

// The two numbers are the smallest and largest argument counts, with the function's own name in
// argv[0] included: 3, 3 means exactly two script arguments. A largest count of 0, as for echo,
// leaves the number open.
ConsoleFunction(strcmp, S32, 3, 3, "(string one, string two) Case-sensitive comparison.")
{
   return platformStrcmp(argv[1], argv[2]);
}

ConsoleFunction(stricmp, S32, 3, 3, "(string one, string two) Comparison ignoring case.")
{
   return platformStricmp(argv[1], argv[2]);
}

ConsoleFunction(strlen, S32, 2, 2, "(string) The length in bytes.") { return S32(platformStrlen(argv[1])); }

ConsoleFunction(strstr, S32, 3, 3, "(string, substring) Offset of the first occurrence, or -1.")
{
   const char* found = platformStrstr(argv[1], argv[2]);
   return found ? S32(found - argv[1]) : -1;
}

ConsoleFunction(strpos, S32, 3, 4, "(string, substring, [start]) Offset of the first occurrence from start, or -1.")
{
   S32 start = argc == 4 ? platformAtoi(argv[3]) : 0;
   // A start equal to the length is allowed and searches the empty end of the text; anything
   // beyond it would read past the terminator.
   if (start < 0 || U32(start) > platformStrlen(argv[1]))
      return -1;
   const char* found = platformStrstr(argv[1] + start, argv[2]);
   // The offset counts from the beginning of the text, not from start: looking for "b" in "abcabc"
   // from 2 gives 4.
   return found ? S32(found - argv[1]) : -1;
}

ConsoleFunction(ltrim, const char*, 2, 2, "(string) Without leading blanks, tabs and newlines.")
{
   const char* p = argv[1];
   while (isBlank(*p))
      p++;
   return returnPiece(p, platformStrlen(p));
}

ConsoleFunction(rtrim, const char*, 2, 2, "(string) Without trailing blanks, tabs and newlines.")
{
   U32 length = platformStrlen(argv[1]);
   // The length is tested before the character, so a text made only of blanks stops at 0 instead
   // of reading before its start.
   while (length && isBlank(argv[1][length - 1]))
      length--;
   return returnPiece(argv[1], length);
}

ConsoleFunction(trim, const char*, 2, 2, "(string) Without leading and trailing blanks, tabs and newlines.")
{
   const char* p = argv[1];
   while (isBlank(*p))
      p++;
   // The length is measured after the leading blanks are gone, so a text of blanks alone has
   // length 0 and the second loop does not run.
   U32 length = platformStrlen(p);
   while (length && isBlank(p[length - 1]))
      length--;
   return returnPiece(p, length);
}

ConsoleFunction(stripChars, const char*, 3, 3, "(string, chars) The string without any of the characters.")
{
   std::string result;
   // The second argument is a set of characters, not a sequence: "banana" without "nb" gives
   // "aaa".
   for (const char* p = argv[1]; *p; p++)
      if (!platformStrchr(argv[2], *p))
         result += *p;
   return returnText(result);
}

ConsoleFunction(stripColorCodes, const char*, 2, 2, "(string) The string without colour escape bytes.")
{
   // Only the colour bytes go; bytes from 128 up are UTF-8 text and stay.
   std::string result;
   for (const char* p = argv[1]; *p; p++)
   {
      // The cast matters where char is signed, as bytes from 128 up would otherwise be negative.
      // Tab (9), newline (10) and carriage return (13) lie in the gaps between the ranges and stay
      // in the text.
      U8 c = U8(*p);
      bool colour = (c >= 1 && c <= 7) || c == 11 || c == 12 || (c >= 14 && c <= 17);
      if (!colour)
         result += *p;
   }
   return returnText(result);
}

ConsoleFunction(strlwr, const char*, 2, 2, "(string) A lower-case copy.")
{
   // The conversion works in place, so it is done on a copy and the caller's text stays as it was.
   char* buffer = Con::copyToReturnBuffer(argv[1]);
   return platformStrlwr(buffer);
}

ConsoleFunction(strupr, const char*, 2, 2, "(string) An upper-case copy.")
{
   char* buffer = Con::copyToReturnBuffer(argv[1]);
   return platformStrupr(buffer);
}

ConsoleFunction(strchr, const char*, 3, 3, "(string, char) The rest of the string from the first occurrence.")
{
   // Only the first character of the second argument counts. An empty argument is caught here
   // because searching for the terminator would always succeed.
   const char* found = argv[2][0] ? platformStrchr(argv[1], argv[2][0]) : nullptr;
   return found ? returnPiece(found, platformStrlen(found)) : "";
}

ConsoleFunction(strrchr, const char*, 3, 3, "(string, char) The rest of the string from the last occurrence.")
{
   const char* found = argv[2][0] ? platformStrrchr(argv[1], argv[2][0]) : nullptr;
   return found ? returnPiece(found, platformStrlen(found)) : "";
}

ConsoleFunction(strreplace, const char*, 4, 4, "(source, from, to) Every occurrence of from replaced by to.")
{
   const char* from = argv[2];
   U32 fromLength = platformStrlen(from);
   // An empty search text would match everywhere and never move p forward, so the source is
   // returned unchanged.
   if (!fromLength)
      return Con::copyToReturnBuffer(argv[1]);
   std::string result;
   const char* p = argv[1];
   // The search goes on after each match in the source, so inserted text is never searched again:
   // replacing "aa" by "b" in "aaa" gives "ba".
   for (const char* found; (found = platformStrstr(p, from)) != nullptr; p = found + fromLength)
   {
      result.append(p, found - p);
      result += argv[3];
   }
   result += p;
   return returnText(result);
}

ConsoleFunction(getSubStr, const char*, 4, 4, "(string, start, length) Part of the string.")
{
   S32 start = platformAtoi(argv[2]);
   S32 length = platformAtoi(argv[3]);
   if (start < 0 || length < 0)
   {
      Con::printTypedError(Con::Script,
                           "getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)", start,
                           length);
      return "";
   }
   U32 textLength = platformStrlen(argv[1]);
   // Past this test the start lies inside the text, so the subtraction below cannot wrap.
   if (U32(start) >= textLength)
      return "";
   U32 available = textLength - U32(start);
   // A length that reaches past the end is shortened: "hello" from 3 with length 10 gives "lo".
   return returnPiece(argv[1] + start, getMin(available, U32(length)));
}

ConsoleFunction(stripTrailingSpaces, const char*, 2, 2, "(string) Without trailing blanks and underscores.")
{
   U32 length = platformStrlen(argv[1]);
   while (length && (argv[1][length - 1] == ' ' || argv[1][length - 1] == '_'))
      length--;
   return returnPiece(argv[1], length);
}

ConsoleFunction(firstWord, const char*, 2, 2, "(text) The text up to the first blank.")
{
   // Only the blank ends the word here, while getWord also stops at tabs and newlines.
   const char* blank = platformStrchr(argv[1], ' ');
   return returnPiece(argv[1], blank ? U32(blank - argv[1]) : platformStrlen(argv[1]));
}

ConsoleFunction(restWords, const char*, 2, 2, "(text) The text after the first blank.")
{
   const char* blank = platformStrchr(argv[1], ' ');
   // A text of a single word has no rest and gives an empty string.
   return blank ? returnPiece(blank + 1, platformStrlen(blank + 1)) : "";
}

ConsoleFunction(detag, const char*, 2, 2, "(text) A tagged string's text without its tag.")
{
   if (argv[1][0] != TagByte)
      return Con::copyToReturnBuffer(argv[1]);
   // A tagged string is the tag byte, the tag, a blank and the text. The tag byte followed by "12
   // hello" gives "hello" here and "12" from getTag; without a blank there is no text to return.
   const char* blank = platformStrchr(argv[1], ' ');
   return blank ? returnPiece(blank + 1, platformStrlen(blank + 1)) : "";
}

ConsoleFunction(getTag, const char*, 2, 2, "(text) A tagged string's tag.")
{
   // A string without the tag byte comes back whole, just as it does from detag.
   if (argv[1][0] != TagByte)
      return Con::copyToReturnBuffer(argv[1]);
   const char* tag = argv[1] + 1;
   const char* blank = platformStrchr(tag, ' ');
   return returnPiece(tag, blank ? U32(blank - tag) : platformStrlen(tag));
}

ConsoleFunction(expandEscape, const char*, 2, 2, "(text) The text with escapes for special characters.")
{
   // Each byte can take up to four: \xNN.
   U32 size = expandedEscapeSize(platformStrlen(argv[1]));
   char* buffer = Con::allocReturnBuffer(size);
   expandEscapeSequences(buffer, size, argv[1]);
   return buffer;
}

ConsoleFunction(collapseEscape, const char*, 2, 2, "(text) The text with its escapes turned into characters.")
{
   char* buffer = Con::copyToReturnBuffer(argv[1]);
   collapseEscapeSequences(buffer);
   return buffer;
}

ConsoleFunction(NextToken, const char*, 4, 4,
                "(text, variable, delimiters) Stores the next token in the variable; returns the rest.")
{
   // The text and the name are copied because setting the variable below may change the storage
   // that the arguments point into, for instance when the variable holds the very text being
   // split.
   std::string text = argv[1];
   std::string name = argv[2];
   const char* delimiters = argv[3];
   const char* p = text.c_str();
   while (*p && platformStrchr(delimiters, *p))
      p++;
   const char* tokenEnd = p + platformStrcspn(p, delimiters);
   std::string token(p, tokenEnd - p);
   const char* rest = tokenEnd;
   // Delimiters after the token are skipped as well, so the rest starts at the next token: "a,,b"
   // split at "," stores "a" and returns "b".
   while (*rest && platformStrchr(delimiters, *rest))
      rest++;
   std::string remaining = rest;

   // With a script function running, the name means one of its local variables; at file or console
   // level it means a global one.
   if (!gEvalState.stack.empty())
      Con::setLocalVariable(name.c_str(), token.c_str());
   else
      Con::setVariable(name.c_str(), token.c_str());
   return returnText(remaining);
}

//------------------------------------------------------------------------------
// Unit functions

ConsoleFunction(getWord, const char*, 3, 3, "(text, index) A word of the text.")
{
   // The copy is needed because the helper's result sits in a static buffer that the next unit
   // call replaces. The other unit functions below copy for the same reason.
   return Con::copyToReturnBuffer(getStringUnit(argv[1], platformAtoi(argv[2]), WordSeparators));
}

ConsoleFunction(getWords, const char*, 3, 4, "(text, first, [last]) Words of the text.")
{
   // When last is left out, a high index stands in for it; getStringUnits stops at the end of the
   // text well before that in ordinary use.
   S32 last = argc > 3 ? platformAtoi(argv[3]) : 1000000;
   return Con::copyToReturnBuffer(getStringUnits(argv[1], platformAtoi(argv[2]), last, WordSeparators));
}

ConsoleFunction(setWord, const char*, 4, 4, "(text, index, replacement) The text with one word replaced.")
{
   // An index past the end extends the text with blanks: setting word 2 of "a" to "x" gives "a",
   // two blanks and "x".
   return Con::copyToReturnBuffer(setStringUnit(argv[1], platformAtoi(argv[2]), argv[3], WordSeparators));
}

ConsoleFunction(removeWord, const char*, 3, 3, "(text, index) The text without one word.")
{
   return Con::copyToReturnBuffer(removeStringUnit(argv[1], platformAtoi(argv[2]), WordSeparators));
}

ConsoleFunction(getWordCount, S32, 2, 2, "(text) The number of words.")
{
   // Two blanks in a row enclose an empty word that is counted, so "a  b" has three words.
   return S32(getStringUnitCount(argv[1], WordSeparators));
}

ConsoleFunction(getField, const char*, 3, 3, "(text, index) A field of the text.")
{
   // Blanks do not end a field, so names of several words stay together: field 0 of "red car", a
   // tab and "blue" is "red car".
   return Con::copyToReturnBuffer(getStringUnit(argv[1], platformAtoi(argv[2]), FieldSeparators));
}

ConsoleFunction(getFields, const char*, 3, 4, "(text, first, [last]) Fields of the text.")
{
   S32 last = argc > 3 ? platformAtoi(argv[3]) : 1000000;
   return Con::copyToReturnBuffer(getStringUnits(argv[1], platformAtoi(argv[2]), last, FieldSeparators));
}

ConsoleFunction(setField, const char*, 4, 4, "(text, index, replacement) The text with one field replaced.")
{
   return Con::copyToReturnBuffer(setStringUnit(argv[1], platformAtoi(argv[2]), argv[3], FieldSeparators));
}

ConsoleFunction(removeField, const char*, 3, 3, "(text, index) The text without one field.")
{
   // The separator next to the field goes with it, so the later fields move down by one index.
   return Con::copyToReturnBuffer(removeStringUnit(argv[1], platformAtoi(argv[2]), FieldSeparators));
}

ConsoleFunction(getFieldCount, S32, 2, 2, "(text) The number of fields.")
{
   return S32(getStringUnitCount(argv[1], FieldSeparators));
}

ConsoleFunction(getRecord, const char*, 3, 3, "(text, index) A record (line) of the text.")
{
   // Only newlines separate records, so the tabs and blanks of a line are returned with it.
   return Con::copyToReturnBuffer(getStringUnit(argv[1], platformAtoi(argv[2]), RecordSeparators));
}

ConsoleFunction(getRecords, const char*, 3, 4, "(text, first, [last]) Records of the text.")
{
   S32 last = argc > 3 ? platformAtoi(argv[3]) : 1000000;
   return Con::copyToReturnBuffer(getStringUnits(argv[1], platformAtoi(argv[2]), last, RecordSeparators));
}

ConsoleFunction(setRecord, const char*, 4, 4, "(text, index, replacement) The text with one record replaced.")
{
   // Missing records are filled in with newlines, that being the only separator of the set.
   return Con::copyToReturnBuffer(setStringUnit(argv[1], platformAtoi(argv[2]), argv[3], RecordSeparators));
}

ConsoleFunction(removeRecord, const char*, 3, 3, "(text, index) The text without one record.")
{
   return Con::copyToReturnBuffer(removeStringUnit(argv[1], platformAtoi(argv[2]), RecordSeparators));
}

ConsoleFunction(getRecordCount, S32, 2, 2, "(text) The number of records.")
{
   return S32(getStringUnitCount(argv[1], RecordSeparators));
}

ConsoleFunction(getWordIndex, S32, 3, 3, "(text, word) Index of the first word equal to word (any case), or -1.")
{
   const char* p = argv[1];
   U32 wordLength = platformStrlen(argv[2]);
   for (S32 index = 0;; index++)
   {
      U32 length = platformStrcspn(p, WordSeparators);
      // The lengths are compared first, so a word that merely begins with the sought text does not
      // match. An empty word matches the first empty unit: in "a  b" it is found at index 1.
      if (length == wordLength && platformStrnicmp(p, argv[2], length) == 0)
         return index;
      p += length;
      if (!*p)
         return -1;
      p++;
   }
}

ConsoleFunction(findWord, bool, 3, 3, "(text, word) Whether the text holds the word (any case).")
{
   // Builds the argument array as the console would, with the function's name in slot 0, so that
   // getWordIndex can be called directly and both functions follow the same matching rule.
   const char* args[3] = {"getWordIndex", argv[1], argv[2]};
   return cf_getWordIndex(nullptr, 3, args) >= 0;
}

// Defines a script function that returns one fixed word of its text. An index past the end gives
// an empty string, as with getWord.
#define PLX_WORD_GETTER(name, index)                                                                                   \
   ConsoleFunction(name, const char*, 2, 2, "(text) Word " #index " of the text.")                                     \
   {                                                                                                                   \
      return Con::copyToReturnBuffer(getStringUnit(argv[1], index, WordSeparators));                                   \
   }

// Colours and positions are both texts of words separated by blanks, so getR and getX read the
// same word 0.
PLX_WORD_GETTER(getR, 0)
PLX_WORD_GETTER(getG, 1)
PLX_WORD_GETTER(getB, 2)
PLX_WORD_GETTER(getX, 0)
PLX_WORD_GETTER(getY, 1)
PLX_WORD_GETTER(getZ, 2)

//------------------------------------------------------------------------------
// Output and logging

namespace
{
std::string joinArguments(S32 argc, const char** argv)
{
   std::string text;
   // Starts at 1 to pass over the function's own name. Nothing is put between the pieces, so
   // echo("a", "b") prints "ab".
   for (S32 i = 1; i < argc; i++)
      text += argv[i];
   return text;
}
} // namespace

ConsoleFunction(echo, void, 2, 0, "(text, ...) Prints the texts joined.")
{
   // The joined text goes in as an argument of "%s", so percent signs in script text are printed
   // as they are.
   Con::printMessage("%s", joinArguments(argc, argv).c_str());
}

ConsoleFunction(warn, void, 2, 0, "(text, ...) Prints the texts joined as a warning.")
{
   Con::printWarning("%s", joinArguments(argc, argv).c_str());
}

ConsoleFunction(error, void, 2, 0, "(text, ...) Prints the texts joined as an error.")
{
   Con::printError("%s", joinArguments(argc, argv).c_str());
}

ConsoleFunction(setLogMode, void, 2, 2,
                "(mode) Console log file: 0 off, 1 per line, 2 kept open; +4 writes the buffer.")
{
   Con::setLogMode(platformAtoi(argv[1]));
}

ConsoleFunction(setEchoFileLoads, void, 2, 2, "(on) Echo every file the resource manager opens.")
{
   // Without a resource manager there is nothing to log, and the call does nothing.
   if (ResourceManager)
      ResourceManager->setFileAccessLogging(platformAtob(argv[1]));
}

ConsoleFunction(trace, void, 2, 2, "(on) Trace script function calls and returns.")
{
   gEvalState.traceOn = platformAtob(argv[1]);
   Con::printMessage("Console trace is %s", gEvalState.traceOn ? "on." : "off.");
}

//------------------------------------------------------------------------------
// Scripts and evaluation

ConsoleFunction(exec, bool, 2, 4, "(fileName, [noCalls], [journalScript]) Runs a script file.")
{
   ConsoleArgs args(argc, argv);
   // The count is tested before the argument is read, so options left out count as false.
   bool noCalls = argc > 2 && platformAtob(args[2]);
   bool journalScript = argc > 3 && platformAtob(args[3]);
   Con::ScriptRunScope run;
   return Con::executeFile(args[1], noCalls, journalScript);
}

ConsoleFunction(compile, bool, 2, 2, "(fileName) Compiles a script file without running it.")
{
   return Con::compileFile(argv[1]);
}

ConsoleFunction(eval, const char*, 2, 2, "(script) Runs script text and returns its result.")
{
   ConsoleArgs args(argc, argv);
   Con::ScriptRunScope run;
   return Con::evaluate(args[1], false, nullptr);
}

ConsoleFunction(call, const char*, 2, 0, "(function, [args...]) Calls a global function by name.")
{
   ConsoleArgs args(argc, argv);
   Con::ScriptRunScope run;
   // Drops call's own name so that the target's name moves into slot 0: call("foo", 1) passes on
   // two entries, "foo" and "1".
   return Con::executeFunction(args.count() - 1, args.argv() + 1);
}

ConsoleFunction(getDSOPath, const char*, 2, 2, "(scriptFileName) The folder of the script's compiled file.")
{
   char expanded[1024];
   if (!Con::expandFilename(expanded, sizeof(expanded), argv[1]))
      return "";
   char absolute[1024];
   Platform::makeAbsolutePath(expanded, absolute, sizeof(absolute));
   // Compiled files lie beside their scripts, so the script's own folder is the answer. It is
   // returned without a closing slash, and the function does not check that a compiled file is
   // there.
   const char* slash = platformStrrchr(absolute, '/');
   if (!slash || slash == absolute)
      return "";
   return returnPiece(absolute, U32(slash - absolute));
}

ConsoleFunction(getModNameFromPath, const char*, 2, 2, "(path) The first folder of a path below the main folder.")
{
   const char* path = argv[1];
   if (!path[0])
      return "";
   // A path with a leading slash or a drive letter is first cut down to its part below the main
   // folder; one that lies elsewhere has no such part and gives an empty string.
   if (path[0] == '/' || path[1] == ':')
   {
      path = Platform::stripPrefix(path, Platform::mainScriptDirectory());
      if (!path)
         return "";
   }
   const char* slash = platformStrchr(path, '/');
   if (!slash)
      return "";
   // For "common/ui/main.gui" this returns "common". The string table keeps the text, so no return
   // buffer is needed.
   return _StringTable->insertn(path, S32(slash - path), true);
}

ConsoleFunction(setScriptHashing, void, 2, 3, "(on, [newList]) Switches the check of compiled scripts.")
{
   ScriptHash::setEnabled(platformAtob(argv[1]));
   // A new list is started only when the second argument is given and true; otherwise the existing
   // one stays in use.
   if (argc > 2 && platformAtob(argv[2]))
      ScriptHash::startNewList();
}

ConsoleFunction(createHashControlFile, void, 1, 1, "() Writes the control file of the script hash list.")
{
   ScriptHash::checkHashListDigest(1);
}

ConsoleFunction(isToolBuild, bool, 1, 1, "() Whether this is a tools build: never.") { return false; }

ConsoleFunction(isCurrentScriptToolScript, bool, 1, 1, "() Whether the running script is a tools script: never.")
{
   return false;
}

//------------------------------------------------------------------------------
// Program control and platform queries

ConsoleFunction(quit, void, 1, 1, "() Ends the game.") { Platform::postQuit(0); }

ConsoleFunction(quitWithErrorMessage, void, 2, 2, "(message) Ends the game with an error box.")
{
   PlatformAssert::report(PlatformAssert::Fatal, "console/consoleFunctions", 1077, argv[1]);
}

ConsoleFunction(gotoWebPage, bool, 2, 2, "(address) Opens the address in the system's browser.")
{
   const char* address = argv[1];
   std::string url;
   // The order decides the meaning: a text with a scheme is used as it stands, then an existing
   // file or folder becomes a file address, and only what is left is taken for a web host.
   if (platformStrstr(address, "://"))
      url = address;
   else if (Platform::pathIsFile(address) || Platform::pathIsDirectory(address))
      url = std::string("file://") + Platform::workingDirectory() + "/" + address;
   else
      url = std::string("http://") + address;
   // The address is built in 2048 bytes; a cut one would open another page.
   if (url.size() >= 2048)
      return false;
   return Platform::openWebBrowser(url.c_str());
}

ConsoleFunction(activateDirectInput, void, 1, 1, "() Enables DirectInput.")
{
   // The state is tested first, so that a repeated call does not enable the input a second time.
   if (!Input::isEnabled())
      Input::enable();
}

ConsoleFunction(deactivateDirectInput, void, 1, 1, "() Disables DirectInput.")
{
   // The counterpart of activateDirectInput; it does nothing when the input is already off.
   if (Input::isEnabled())
      Input::disable();
}

ConsoleFunction(getOS, const char*, 1, 1, "() The operating system's name.") { return "win"; }

ConsoleFunction(getPublisherName, const char*, 1, 1, "() The publisher's name.") { return ""; }

ConsoleFunction(isSixensePossible, bool, 1, 1, "() Whether motion controllers can be used: never.") { return false; }
