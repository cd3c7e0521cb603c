/*
 * Computes a 64-digit keyed digest of texts and files and checks compiled files against a recorded
 * list of such digests. Recording appends a key and digest line per changed file; the list's own
 * digest then goes into a control file, which has to be written after the last line or it no
 * longer matches. Verifying runs the other way: the first check compares the list with its control
 * file and loads it into console variables, and later checks read just those. Recording and
 * verifying need the same key table for their digests to agree.
 */
#include "console/scriptHash.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleFunctions.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"

namespace
{
// The small mixing constants of the digest. Changing any of them changes
// every digest, so shipped hash lists must be rebuilt with the same values.
constexpr S32 SelectorModulus = 13;
// Remainders 0, 1 and 2 are raised to 5, 6 and 7, so the key multiplier lies in 3 to 12. A
// multiplier of 0 would turn the whole key into one repeated character.
constexpr S32 SelectorThreshold = 3;
constexpr S32 SelectorRaise = 5;
constexpr S32 CharModulus = 251;
constexpr S32 RemixMultiplier = 3;
constexpr S32 RemixAddend = 124;
constexpr S32 RemixModulus = 127;
constexpr U32 FactorStartModulus = 97;
constexpr U32 FactorStep = 7;
constexpr U32 SegmentCount = 32;

const char* const HashListName = "/game/c1.dso";
const char* const ControlFileName = "/game/c2.dso";
const char* const HashVariablePrefix = "$filehashes::";

// State of one run: newList makes the next recorded line start the list over, listLoaded spares
// reading it again. The check functions do not look at enabled.
struct HashState
{
   bool enabled = true;
   bool newList = true;
   bool listLoaded = false;
};

HashState& hashState()
{
   static HashState state;
   return state;
}

/// Bytes of the digest's input are read as signed characters widened to 16 bits.
S32 widen(char c) { return S32(S16(S8(c))); }

bool isKeyCharacter(S32 c) { return c >= 32 && c <= 126 && c != '\\'; }

/// Characters createSecret draws from: printable, without the ones that
/// would need escaping in script text.
bool isSecretCharacter(S32 c) { return c >= 32 && c <= 126 && c != '"' && c != '$' && c != '?' && c != '\\'; }

bool readWholeFile(const char* path, std::vector<char>& out)
{
   out.clear();
   File file;
   if (!path || !path[0] || file.openPath(path, File::Read) != File::Ok)
      return false;
   U32 size = file.sizeInBytes();
   out.resize(size);
   U32 got = 0;
   // An empty file skips the read and succeeds; a short read counts as failure.
   bool ok = size == 0 || file.readBytes(size, out.data(), &got) == File::Ok;
   file.closeHandle();
   return ok && got == size;
}

bool writeWholeFile(const char* path, const char* data, U32 size, bool append)
{
   if (!Con::isValidScriptWritePath(path) || !Platform::createPathDirectories(path))
      return false;
   File file;
   if (file.openPath(path, append ? File::WriteAppend : File::Write) != File::Ok)
      return false;
   if (append)
      file.seekTo(S32(file.sizeInBytes()));
   U32 written = 0;
   bool ok = size == 0 || file.writeBytes(size, data, &written) == File::Ok;
   file.closeHandle();
   return ok && written == size;
}

// Strips trailing slashes because the names begin with one: "/app/" and "/game/c1.dso" give
// "/app/game/c1.dso". A null folder counts as empty.
std::string folderFile(const char* folder, const char* name)
{
   std::string path = folder ? folder : "";
   while (!path.empty() && path.back() == '/')
      path.pop_back();
   return path + name;
}

std::string mainScriptFile(const char* name) { return folderFile(Platform::mainScriptDirectory(), name); }

/// Reads the hash list into the "$filehashes::" variables; false when its
/// control file does not vouch for it or it cannot be read.
bool loadHashList()
{
   std::string listPath = mainScriptFile(HashListName);
   if (!ScriptHash::checkHashListDigest(0))
   {
      Con::printError("Script hash list %s does not match its control file, or either is missing.", listPath.c_str());
      Con::printWarning("Files Corrupt!");
      return false;
   }
   std::vector<char> text;
   if (!readWholeFile(listPath.c_str(), text))
   {
      Con::printError("Script hash list %s cannot be read.", listPath.c_str());
      Con::printWarning("Files Corrupt!");
      return false;
   }

   size_t start = 0;
   while (start < text.size())
   {
      size_t end = start;
      while (end < text.size() && text[end] != '\n')
         end++;
      // Only completed lines count.
      if (end == text.size())
         break;
      std::string line(text.data() + start, end - start);
      size_t tab = line.find('\t');
      // A line without a tab is skipped. For a key listed twice the later line wins, so a file
      // recorded again replaces its earlier digest.
      if (tab != std::string::npos)
      {
         std::string name = HashVariablePrefix + line.substr(0, tab);
         Con::setVariable(name.c_str(), line.substr(tab + 1).c_str());
      }
      start = end + 1;
   }
   // Set only on success, so after a failed load the next check tries again.
   hashState().listLoaded = true;
   return true;
}
} // namespace

namespace ScriptHash
{
const char* defaultKeyTable()
{
   // A fixed table made once from a fixed generator: the same on every
   // machine, so digests recorded by one build check in another.
   static char table[KeyTableLength + 1] = {0};
   // The first character doubles as the "already built" mark, since an accepted character is never
   // 0.
   if (!table[0])
   {
      U32 seed = 0x5eed2053u;
      for (U32 i = 0; i < KeyTableLength;)
      {
         // Relies on U32 arithmetic wrapping at 32 bits. The draw gives codes 32 to 126, and a
         // refused one leaves i alone, so the table still fills completely.
         seed = seed * 1664525u + 1013904223u;
         S32 c = 32 + S32((seed >> 16) % 95);
         if (isSecretCharacter(c))
            table[i++] = char(c);
      }
      table[KeyTableLength] = 0;
   }
   return table;
}

const char* keyTable()
{
   const char* setting = Con::getVariable("$Scripts::hashKeyTable");
   return setting && setting[0] ? setting : defaultKeyTable();
}

// The data selects a multiplier, the multiplier transforms the key, and 32 weighted sums over data
// plus key become the digits. Null or empty data leaves out empty.
void computeKeyedDigest(const char* data, char out[DigestSize], S32 length)
{
   out[0] = 0;
   if (!data)
      return;
   // A length of 0 or less measures data as terminated text, so callers with raw bytes must pass
   // their count.
   U32 dataLength = length > 0 ? U32(length) : platformStrlen(data);
   if (dataLength == 0)
      return;

   const char* key = keyTable();
   U32 keyLength = platformStrlen(key);

   // Step 1: a position walked through the data picks the key multiplier.
   S64 position = 0;
   for (U32 i = 0; i < dataLength; i++)
   {
      // Bytes from 0x80 up widen to negative values, so the position can drop below 0 and is
      // brought back into range below. For "ab" it goes 97 % 2 = 1, then (1 + 98) % 2 = 1, picking
      // 'b'; 98 % 13 gives multiplier 7.
      position = (position + widen(data[i])) % S64(dataLength);
      if (position < 0)
         position += dataLength;
   }
   S32 multiplier = S32(U8(data[position])) % SelectorModulus;
   if (multiplier < SelectorThreshold)
      multiplier += SelectorRaise;

   // Step 2: the work buffer is the data followed by the transformed key.
   std::vector<char> work(size_t(dataLength) + keyLength + 1);
   platformMemcpy(work.data(), data, dataLength);
   for (U32 i = 0; i < keyLength; i++)
   {
      S32 value = (widen(key[i]) * multiplier) % CharModulus;
      if (value < 0)
         value += CharModulus;
      // With multiplier 7, 'A' gives 455 % 251 = 204, then (204 * 3 + 124) % 127 = 101, which is
      // 'e'. The loop ends for every start: 65 maps to itself and is accepted, and the other
      // remainders of 127 form one cycle that passes through accepted characters. Different
      // constants could make it endless.
      while (!isKeyCharacter(value))
         value = (value * RemixMultiplier + RemixAddend) % RemixModulus;
      work[dataLength + i] = char(value);
   }
   work[dataLength + keyLength] = 0;

   // Step 3: 32 segment sums, each weighted by a growing factor.
   static const char hex[] = "0123456789abcdef";
   const U32 total = dataLength + keyLength;
   const U32 segment = total / SegmentCount;
   // For "ab" and the built-in key, total is 2 + 2053 = 2055, a segment has 64 characters and the
   // factor starts at 2055 % 97 + 7 = 25.
   U32 factor = total % FactorStartModulus + U32(multiplier);
   for (U32 s = 0; s < SegmentCount; s++)
   {
      U32 begin = s * segment;
      // The last segment takes the remainder, 64 + 7 = 71 in that example. A total below 32 leaves
      // the first 31 segments empty, each giving "00".
      U32 end = begin + segment + (s == SegmentCount - 1 ? total % SegmentCount : 0);
      U32 sum = 0;
      for (U32 i = begin; i < end; i++)
         sum += U32(widen(work[i]));
      // Only the low eight bits count, so 32-bit wrapping, including that from negative
      // characters, does not change the digits.
      U8 low = U8((sum * factor) & 0xFF);
      out[s * 2] = hex[low >> 4];
      out[s * 2 + 1] = hex[low & 15];
      factor += FactorStep;
   }
   out[SegmentCount * 2] = 0;
}

// An empty file returns true with an empty digest, so callers that need digits must test the
// length too.
bool computeFileDigest(const char* path, char out[DigestSize])
{
   out[0] = 0;
   std::vector<char> bytes;
   if (!readWholeFile(path, bytes))
      return false;
   // Passing a length of 0 would make computeKeyedDigest search for a terminator that raw file
   // bytes do not have.
   if (!bytes.empty())
      computeKeyedDigest(bytes.data(), out, S32(bytes.size()));
   return true;
}

void scriptHashKey(const char* compiledPath, char* out, U32 size)
{
   if (!out || size == 0)
      return;
   const char* rest = compiledPath ? compiledPath : "";
   const char* mainDir = Platform::mainScriptDirectory();
   U32 mainLength = mainDir ? platformStrlen(mainDir) : 0;
   // The folder is matched without regard to case, and a path outside it is kept whole. With main
   // folder "/app", "/app/ui/main.cs.dso" becomes "_ui_main_cs_dso".
   if (mainLength && platformStrnicmp(rest, mainDir, mainLength) == 0)
      rest += mainLength;
   U32 i = 0;
   for (; rest[i] && i + 1 < size; i++)
   {
      char c = rest[i];
      out[i] = (c == '.' || c == '/' || c == '~') ? '_' : c;
   }
   out[i] = 0;
}

void scriptHashVariableName(const char* key, char* out, U32 size)
{
   platformSprintf(out, size, "%s%s", HashVariablePrefix, key ? key : "");
}

bool checkHashListDigest(S32 mode)
{
   std::string base;
   if (mode == 1)
   {
      const char* dir = Con::getVariable("$hashingDir");
      base = dir ? dir : "";
   }
   else
      base = Platform::mainScriptDirectory();

   std::string listPath = folderFile(base.c_str(), HashListName);
   std::string controlPath = folderFile(base.c_str(), ControlFileName);
   char digest[DigestSize];
   if (!computeFileDigest(listPath.c_str(), digest) || platformStrlen(digest) != 64)
      return false;

   if (mode == 1)
   {
      bool ok = writeWholeFile(controlPath.c_str(), digest, 64, false);
      if (!ok)
         Con::printError("createHashControlFile: cannot write %s.", controlPath.c_str());
      return ok;
   }

   std::vector<char> control;
   // The file must hold exactly the 64 digits; even a trailing newline makes the check fail.
   if (!readWholeFile(controlPath.c_str(), control) || control.size() != 64)
      return false;
   return platformMemcmp(control.data(), digest, 64) == 0;
}

bool checkScriptFileHash(const char* compiledPath, const char* digest, S32 mode)
{
   std::string key(1024, '\0');
   scriptHashKey(compiledPath, &key[0], U32(key.size()));
   // Cuts the buffer to its text, or the leftover zeros would get into the list line.
   key.resize(platformStrlen(key.c_str()));
   std::string variable = HashVariablePrefix + key;

   if (mode == 1)
   {
      const char* known = Con::getVariable(variable.c_str());
      if (known && platformStrcmp(known, digest) == 0)
         return true;
      std::string line = key + "\t" + digest + "\n";
      std::string listPath = mainScriptFile(HashListName);
      platformDebugPrint(listPath.c_str());
      HashState& state = hashState();
      // Taken before the flag is cleared: the first line written after start-up or startNewList
      // starts the list over, later ones are added to it.
      bool append = !state.newList;
      state.newList = false;
      // Write errors are not fatal here: the list is rebuilt by the next run.
      writeWholeFile(listPath.c_str(), line.c_str(), U32(line.size()), append);
      Con::setVariable(variable.c_str(), digest);
      return true;
   }

   // The first verification loads the list; as long as loading fails, every verification fails.
   if (!hashState().listLoaded && !loadHashList())
      return false;
   const char* expected = Con::getVariable(variable.c_str());
   return expected && expected[0] && platformStrcmp(expected, digest) == 0;
}

bool isEnabled() { return hashState().enabled; }
void setEnabled(bool on) { hashState().enabled = on; }
void startNewList() { hashState().newList = true; }

void reset()
{
   hashState() = HashState();
}
} // namespace ScriptHash

//------------------------------------------------------------------------------
// Console functions

ConsoleFunction(getSecret, const char*, 2, 2, "(text) The keyed digest of the text.")
{
   char* buffer = Con::allocReturnBuffer(ScriptHash::DigestSize);
   ScriptHash::computeKeyedDigest(argv[1], buffer, 0);
   return buffer;
}

ConsoleFunction(getFileSecret, const char*, 2, 2, "(fileName) The keyed digest of a file in the preferences folder.")
{
   char expanded[1024];
   if (!Con::expandFilename(expanded, sizeof(expanded), argv[1]))
      return "";
   const char* relative = Platform::stripKnownRoot(expanded);
   // Names with parent, current or home folder steps are refused before being mapped to the
   // preferences folder.
   if (platformStrstr(relative, "..") || platformStrstr(relative, "./") || platformStrstr(relative, "~/"))
      return "";
   StringTableEntry path = getPrefsPath(relative);
   if (!path || !path[0])
      return "";
   char* buffer = Con::allocReturnBuffer(ScriptHash::DigestSize);
   // The result can be ignored, because a failure leaves the buffer holding the empty text.
   ScriptHash::computeFileDigest(path, buffer);
   return buffer;
}

ConsoleFunction(createSecret, const char*, 1, 1, "() A new random key table for script hashing.")
{
   char* buffer = Con::allocReturnBuffer(ScriptHash::KeyTableLength + 1);
   // A refused character is drawn again, so the result has exactly KeyTableLength characters. The
   // table in use does not change until a script stores the result in $Scripts::hashKeyTable.
   for (U32 i = 0; i < ScriptHash::KeyTableLength;)
   {
      S32 c = 32 + S32(Platform::randomFraction() * 95.0f);
      if (c > 126)
         c = 126;
      if (isSecretCharacter(c))
         buffer[i++] = char(c);
   }
   buffer[ScriptHash::KeyTableLength] = 0;
   return buffer;
}
