// The tagged line list and its spectators.
#include "gui/text/messageVector.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/scanner.h"
#include "core/fileObject.h"
#include "platform/platform.h"

// Keeps an ordered list of tagged text lines and tells its spectators about each change. Lines own
// heap copies of their text, made in insertLine and freed in deleteLine or the destructor. A
// spectator that registers gets the existing lines replayed as additions, and one that leaves gets
// them replayed as removals, so it can build and empty its own copy from the messages alone. Most
// script methods check their arguments and then call these same operations.
IMPLEMENT_CONOBJECT(MessageVector);

MessageVector::MessageVector() = default;

MessageVector::~MessageVector()
{
   // Frees the text without telling anyone; spectators get their messages in onRemove.
   for (TaggedLine& line : mLines)
      delete[] line.text;
   mLines.clear();
}

void MessageVector::onRemove()
{
   for (const MessageSpectator& spectator : mSpectators)
   {
      // Counts down, so each index is still valid in a spectator's shrinking copy. The test
      // happens before the decrement, which lets the unsigned counter stop after 0.
      for (U32 i = U32(mLines.size()); i-- > 0;)
         spectator.callback(spectator.key, LineRemoved, i);
      spectator.callback(spectator.key, VectorClosing, 0);
   }
   // Cleared only after the loop, which walks the live list: a callback must not register or
   // unregister during it.
   mSpectators.clear();
   Parent::onRemove();
}

void MessageVector::insertLine(U32 index, const char* text, S32 tag)
{
   // An index equal to the size appends; a larger one is ignored without a message.
   if (index > mLines.size())
      return;
   const size_t n = std::strlen(text);
   char* copy = new char[n + 1];
   std::memcpy(copy, text, n + 1);
   mLines.insert(mLines.begin() + index, TaggedLine{copy, tag});
   // Sent after the insertion, so a spectator can read the new line at this index.
   notifySpectators(LineAdded, index);
}

void MessageVector::deleteLine(U32 index)
{
   if (index >= mLines.size())
      return;
   delete[] mLines[index].text;
   mLines.erase(mLines.begin() + index);
   // The line is already gone, so the index tells where it was and must not be used to read it.
   notifySpectators(LineRemoved, index);
}

void MessageVector::registerSpectator(SpectatorCallback callback, void* spectator)
{
   // The spectator pointer is the key. Registering it again changes nothing, even with another
   // callback, and replays no lines.
   for (const MessageSpectator& existing : mSpectators)
      if (existing.key == spectator)
         return;
   mSpectators.push_back(MessageSpectator{callback, spectator});
   for (U32 i = 0; i < mLines.size(); i++)
      callback(spectator, LineAdded, i);
}

void MessageVector::unregisterSpectator(void* spectator)
{
   for (size_t s = 0; s < mSpectators.size(); s++)
   {
      if (mSpectators[s].key != spectator)
         continue;
      // Copied so that the calls below do not depend on the list's storage. The entry is erased
      // only after the removals are reported.
      const MessageSpectator found = mSpectators[s];
      for (U32 i = U32(mLines.size()); i-- > 0;)
         found.callback(found.key, LineRemoved, i);
      mSpectators.erase(mSpectators.begin() + s);
      return;
   }
   Con::printError("MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!");
}

void MessageVector::notifySpectators(MessageCode message, U32 argument)
{
   // A spectator may unsubscribe itself while it is told: walk a copy.
   const std::vector<MessageSpectator> spectators = mSpectators;
   for (const MessageSpectator& spectator : spectators)
      spectator.callback(spectator.key, message, argument);
}

bool MessageVector::dump(const char* fileName, const char* header)
{
   Con::printMessage("Dumping message vector %s to %s...", getName() ? getName() : "", fileName);
   FileObject file;
   if (!file.openForWrite(fileName))
      return false;
   // The file holds the optional header, the number of lines, then one entry per line with the
   // tag, a space and the text.
   if (header)
      file.writeLine(reinterpret_cast<const U8*>(header));
   char count[16];
   std::snprintf(count, sizeof(count), "%d", S32(mLines.size()));
   file.writeLine(reinterpret_cast<const U8*>(count));
   for (const TaggedLine& line : mLines)
   {
      const U32 len = U32(std::strlen(line.text));
      // 16 bytes are enough for the tag: "-2147483648 " takes 12 characters and a terminator. The
      // text is then written over that terminator.
      std::vector<char> out(16 + expandedEscapeSize(len));
      const int prefix = std::snprintf(out.data(), 16, "%d ", line.tag);
      expandEscapeSequences(out.data() + prefix, line.text);
      file.writeLine(reinterpret_cast<const U8*>(out.data()));
   }
   file.close();
   return true;
}

//------------------------------------------------------------------------------
// Script

ConsoleMethod(MessageVector, clear, void, 2, 2, "() Deletes every line.")
{
   // Deleting from the end moves no other lines, and spectators hear of each removal.
   while (object->getNumLines())
      object->deleteLine(object->getNumLines() - 1);
}

ConsoleMethod(MessageVector, pushBackLine, void, 4, 4, "(string text, int tag) Adds a line at the end.")
{
   object->insertLine(object->getNumLines(), argv[2], platformAtoi(argv[3]));
}

ConsoleMethod(MessageVector, pushFrontLine, void, 3, 4, "(string text, [int tag]) Adds a line at the start.")
{
   object->insertLine(0, argv[2], argc > 3 ? platformAtoi(argv[3]) : 0);
}

ConsoleMethod(MessageVector, popBackLine, bool, 2, 2, "() Deletes the last line.")
{
   // The count is unsigned, so 0 - 1 would wrap to 4294967295.
   if (!object->getNumLines())
   {
      Con::printError("MessageVector::popBackLine(): underflow");
      return false;
   }
   object->deleteLine(object->getNumLines() - 1);
   return true;
}

ConsoleMethod(MessageVector, popFrontLine, bool, 2, 2, "() Deletes the first line.")
{
   if (!object->getNumLines())
   {
      Con::printError("MessageVector::popFrontLine(): underflow");
      return false;
   }
   object->deleteLine(0);
   return true;
}

ConsoleMethod(MessageVector, insertLine, bool, 4, 5, "(int position, string text, [int tag]) Inserts a line.")
{
   const U32 pos = U32(platformAtoi(argv[2]));
   // A negative position wraps to a huge unsigned value and is rejected here: -1 becomes
   // 4294967295. A position equal to the count appends.
   if (pos > object->getNumLines())
      return false;
   object->insertLine(pos, argv[3], argc > 4 ? platformAtoi(argv[4]) : 0);
   return true;
}

ConsoleMethod(MessageVector, deleteLine, bool, 3, 3, "(int position) Deletes a line.")
{
   const U32 pos = U32(platformAtoi(argv[2]));
   if (pos >= object->getNumLines())
      return false;
   object->deleteLine(pos);
   return true;
}

ConsoleMethod(MessageVector, dump, void, 3, 4, "(string fileName, [string header]) Writes the lines to a file.")
{
   object->dump(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(MessageVector, getNumLines, S32, 2, 2, "() The number of lines.") { return S32(object->getNumLines()); }

ConsoleMethod(MessageVector, getLineTextByTag, const char*, 3, 3, "(int tag) The text of the first line with the tag.")
{
   const S32 tag = platformAtoi(argv[2]);
   for (U32 i = 0; i < object->getNumLines(); i++)
      if (object->getLine(i).tag == tag)
         return Con::copyToReturnBuffer(object->getLine(i).text);
   // An unknown tag looks the same as an empty line here; getLineIndexByTag tells them apart with
   // -1.
   return "";
}

ConsoleMethod(MessageVector, getLineIndexByTag, S32, 3, 3, "(int tag) The index of the first line with the tag.")
{
   const S32 tag = platformAtoi(argv[2]);
   for (U32 i = 0; i < object->getNumLines(); i++)
      if (object->getLine(i).tag == tag)
         return S32(i);
   return -1;
}

ConsoleMethod(MessageVector, getLineText, const char*, 3, 3, "(int index) The text of a line.")
{
   const U32 index = U32(platformAtoi(argv[2]));
   if (index >= object->getNumLines())
   {
      Con::printError("MessageVector::getLineText(con): out of bounds line");
      return "";
   }
   return Con::copyToReturnBuffer(object->getLine(index).text);
}

ConsoleMethod(MessageVector, getLineTag, S32, 3, 3, "(int index) The tag of a line.")
{
   const U32 index = U32(platformAtoi(argv[2]));
   if (index >= object->getNumLines())
   {
      Con::printError("MessageVector::getLineTag(con): out of bounds line");
      // 0 is also the tag of lines inserted without one, so only the printed error marks the
      // failure.
      return 0;
   }
   return object->getLine(index).tag;
}
