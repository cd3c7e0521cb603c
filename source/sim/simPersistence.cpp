// Objects leaving the program and coming back: the script-text form written
// into script files, and the binary object stream written into object files.
#include "sim/simPersistence.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "console/fileSystemFunctions.h"
#include "core/fileObject.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "core/stream.h"
#include "platform/platform.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"
#include "sim/simSync.h"

namespace Sim
{
void writeText(Stream& stream, const char* text) { stream.write(platformStrlen(text), text); }

void writeIndent(Stream& stream, U32 level)
{
   for (U32 i = 0; i < level; i++)
      stream.write(U32(3), "   ");
}

void writeHeader(Stream& stream, SimObject* object, U32 level)
{
   writeIndent(stream, level);
   writeText(stream, "new ");
   writeText(stream, object->getClassName());
   writeText(stream, "(");
   writeText(stream, object->getName() ? object->getName() : "");
   writeText(stream, ") {\r\n");
}

void writeFooter(Stream& stream, U32 level)
{
   writeIndent(stream, level);
   writeText(stream, "};\r\n");
}
} // namespace Sim

namespace
{
const char BeginMarker[] = "//--- OBJECT WRITE BEGIN ---";
const char EndMarker[] = "//--- OBJECT WRITE END ---";

/// How deep sets may nest in a stream we read: a crafted file must not be
/// able to run the reader out of stack.
const U32 MaxReadNesting = 512;
U32 gReadNesting = 0;
/// Every object the stream being read has registered so far, in order: a set
/// that fails takes back all it read, members of nested sets included.
std::vector<SimObjectId> gRegisteredByRead;

/// The sets whose script text is being written, outermost first. A set that
/// holds one of its own ancestors would otherwise be written forever.
std::vector<const SimObject*>& writeChain()
{
   static std::vector<const SimObject*> chain;
   return chain;
}

/// Seeking to the end of a file stream reports StreamEOS; that is no failure.
bool streamHealthy(const Stream& stream)
{
   return stream.getStatus() == Stream::StreamOk || stream.getStatus() == Stream::StreamEOS;
}

using Sim::writeFooter;
using Sim::writeHeader;
using Sim::writeIndent;
using Sim::writeText;

/// One field line; element -1 writes the name without an index.
void writeFieldLine(Stream& stream, U32 level, const char* name, S32 element, const char* value)
{
   writeIndent(stream, level);
   writeText(stream, name);
   if (element >= 0)
   {
      char index[16];
      platformSprintf(index, sizeof(index), "[%d]", element);
      writeText(stream, index);
   }
   writeText(stream, " = \"");
   std::vector<char> escaped(platformStrlen(value) * 4 + 1);
   Con::interpreterHooks().expandEscape(escaped.data(), value);
   writeText(stream, escaped.data());
   writeText(stream, "\";\r\n");
}

bool isMarker(const AbstractClassRep::Field& field) { return field.type < 0; }

bool isFiltered(const Vector<StringTableEntry>& filters, StringTableEntry name)
{
   return std::find(filters.begin(), filters.end(), name) != filters.end();
}

// Reads that refuse to run past the end of the stream: a stored count or
// length is never trusted beyond the bytes that are there.
bool readChecked(Stream* stream, U32 size, void* out)
{
   if (stream->hasCapability(Stream::StreamPosition))
   {
      U32 total = stream->getStreamSize();
      U32 at = stream->getPosition();
      if (at > total || total - at < size)
         return false;
   }
   if (!stream->read(size, out))
      return false;
   Stream::Status status = stream->getStatus();
   return status == Stream::StreamOk || status == Stream::StreamEOS;
}

bool readCount(Stream* stream, U32& count)
{
   U8 bytes[4];
   if (!readChecked(stream, 4, bytes))
      return false;
   count = U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
   return true;
}

bool readText(Stream* stream, char out[256])
{
   U8 length = 0;
   out[0] = 0;
   if (!readChecked(stream, 1, &length) || !readChecked(stream, length, out))
   {
      out[0] = 0;
      return false;
   }
   out[length] = 0;
   return true;
}

/// Takes a never-registered object apart: out of the sets and group that
/// took it while its fields were read, then destroyed.
void discardUnregistered(SimObject* object)
{
   object->dropWatches();
   if (object->getGroup())
      object->getGroup()->removeObject(object);
   object->notifyWatchers();
   delete object;
}

void setRoots(const char* fileName)
{
   std::string name = fileName;
   size_t last = name.rfind('/');
   size_t first = name.find('/');
   Con::setVariable("$DocRoot", last == std::string::npos ? "" : name.substr(0, last + 1).c_str());
   Con::setVariable("$ModRoot", first == std::string::npos ? "" : name.substr(0, first + 1).c_str());
}
} // namespace

//------------------------------------------------------------------------------
// Script-text form

void SimObject::write(Stream& stream, U32 tabStop, U32 writeFlags)
{
   if ((writeFlags & SelectedOnly) && !isSelected())
      return;
   writeHeader(stream, this, tabStop);
   writeFields(stream, tabStop + 1);
   writeFooter(stream, tabStop);
}

void SimObject::writeFields(Stream& stream, U32 tabStop)
{
   for (const AbstractClassRep::Field& field : getFieldList())
   {
      if (isMarker(field))
         continue;
      for (S32 element = 0; element < field.elementCount; element++)
      {
         char index[16];
         platformSprintf(index, sizeof(index), "%d", element);
         // The field's own read may reuse the buffer the text lives in.
         std::string value = getFieldText(field.pFieldname, index);
         if (field.type == TypeFilename && !value.empty())
         {
            char collapsed[1024];
            collapseScriptFilename(collapsed, sizeof(collapsed), value.c_str());
            value = collapsed;
         }
         if (!shouldWriteField(field.pFieldname, value.c_str()))
            continue;
         writeFieldLine(stream, tabStop, field.pFieldname, field.elementCount == 1 ? -1 : element, value.c_str());
      }
   }

   if (!dynamicFields || !canSaveDynamicFields)
      return;
   std::vector<DynamicFieldEntry*> tagged;
   for (DynamicFieldIterator walk(dynamicFields); walk.current(); ++walk)
      if (!findField(walk->slotName) && shouldWriteField(walk->slotName, walk->value))
         tagged.push_back(walk.current());
   std::sort(tagged.begin(), tagged.end(),
             [](const DynamicFieldEntry* a, const DynamicFieldEntry* b)
             { return platformStricmp(a->slotName, b->slotName) < 0; });
   for (DynamicFieldEntry* entry : tagged)
      writeFieldLine(stream, tabStop + 1, entry->slotName, -1, entry->value);
}

void SimSet::write(Stream& stream, U32 tabStop, U32 writeFlags)
{
   std::vector<const SimObject*>& chain = writeChain();
   if (std::find(chain.begin(), chain.end(), this) != chain.end())
   {
      Con::printError("SimSet::write - set %d holds itself; it is written once.", S32(getId()));
      return;
   }
   // What could never be read back is not written (and never recurses that deep).
   if (chain.size() >= MaxReadNesting)
   {
      Con::printError("SimSet::write - sets nested deeper than %u levels are not written.", MaxReadNesting);
      return;
   }
   SimLock lock(setMutex, false);
   chain.push_back(this);
   // Members may leave the set while they write: copy the list first.
   std::vector<SimObject*> members(objectList.begin(), objectList.end());
   if ((writeFlags & SelectedOnly) && !isSelected())
   {
      for (SimObject* member : members)
         member->write(stream, tabStop, writeFlags);
   }
   else
   {
      writeHeader(stream, this, tabStop);
      writeFields(stream, tabStop + 1);
      if (!members.empty())
      {
         writeText(stream, "\r\n");
         for (SimObject* member : members)
            member->write(stream, tabStop + 1, writeFlags);
      }
      writeFooter(stream, tabStop);
   }
   chain.pop_back();
}

bool SimObject::saveToFile(const char* fileName, bool selectedOnly)
{
   // The old file is read whole first: opening it for writing empties it.
   std::vector<std::string> lines;
   {
      FileObject old;
      if (old.openForRead(fileName))
         while (!old.isEOF())
            lines.push_back(reinterpret_cast<const char*>(old.readLine()));
   }

   FileStream stream;
   if (!ResourceManager || !ResourceManager->openFileForWrite(stream, fileName, FileStream::Write))
      return false;
   setRoots(fileName);

   size_t at = 0;
   for (; at < lines.size() && lines[at] != BeginMarker; at++)
   {
      writeText(stream, lines[at].c_str());
      writeText(stream, "\r\n");
   }
   writeText(stream, BeginMarker);
   writeText(stream, "\r\n");
   write(stream, 0, selectedOnly ? U32(SelectedOnly) : 0);
   writeText(stream, EndMarker);
   writeText(stream, "\r\n");

   while (at < lines.size() && lines[at] != EndMarker)
      at++;
   for (at++; at < lines.size(); at++)
   {
      writeText(stream, lines[at].c_str());
      writeText(stream, "\r\n");
   }

   Con::setVariable("$DocRoot", "");
   Con::setVariable("$ModRoot", "");
   bool written = streamHealthy(stream);
   stream.close();
   if (!written)
      Con::printError("SimObject::saveToFile - could not write '%s'.", fileName);
   return written;
}

//------------------------------------------------------------------------------
// Binary object stream

bool SimObject::writeObject(Stream* stream)
{
   fieldFilters.clear();
   buildFilterList();

   stream->writeString(name ? name : "");
   const AbstractClassRep::FieldList& fields = getFieldList();
   U32 countAt = stream->getPosition();
   U32 count = U32(fields.size());
   stream->write(count);

   for (const AbstractClassRep::Field& field : fields)
   {
      if (isMarker(field) || isFiltered(fieldFilters, field.pFieldname))
      {
         count--;
         continue;
      }
      stream->writeString(field.pFieldname);
      stream->writeString(getFieldText(field.pFieldname, nullptr));
   }
   if (canSaveDynamicFields)
   {
      for (DynamicFieldIterator walk(dynamicFields); walk.current(); ++walk)
      {
         if (isFiltered(fieldFilters, walk->slotName))
            continue;
         stream->writeString(walk->slotName);
         stream->writeString(walk->value);
         count++;
      }
   }

   U32 endAt = stream->getPosition();
   stream->setPosition(countAt);
   stream->write(count);
   stream->setPosition(endAt);
   return streamHealthy(*stream);
}

bool SimObject::readObject(Stream* stream)
{
   char text[256];
   if (!readText(stream, text))
      return false;
   if (text[0])
      assignName(text);

   U32 count = 0;
   if (!readCount(stream, count))
      return false;
   char value[256];
   for (U32 i = 0; i < count; i++)
   {
      if (!readText(stream, text) || !readText(stream, value))
         return false;
      setFieldText(StringTable_insert(text), nullptr, value);
   }
   return true;
}

bool SimSet::writeObject(Stream* stream)
{
   std::vector<const SimObject*>& chain = writeChain();
   if (std::find(chain.begin(), chain.end(), this) != chain.end())
   {
      Con::printError("SimSet::writeObject - set %d holds itself; it cannot be written.", S32(getId()));
      return false;
   }
   if (chain.size() >= MaxReadNesting)
   {
      Con::printError("SimSet::writeObject - sets nested deeper than %u levels cannot be written.", MaxReadNesting);
      return false;
   }
   if (!Parent::writeObject(stream))
      return false;
   // Each member's filter list comes from script, which may remove, add or
   // delete members, or this set: the members there now, while they stay.
   // The count goes before them and is set once they are written.
   const U32 countAt = stream->getPosition();
   stream->write(U32(0));
   chain.push_back(this);
   bool ok = true;
   U32 count = 0;
   {
      SimSetWalk<> walk(this, *this);
      while (SimObject* member = walk.next())
      {
         if (!(ok = Sim::writeObjectStream(member, stream)))
            break;
         count++;
      }
   }
   chain.pop_back();
   const U32 endAt = stream->getPosition();
   stream->setPosition(countAt);
   stream->write(count);
   stream->setPosition(endAt);
   return ok && streamHealthy(*stream);
}

bool SimSet::readObject(Stream* stream)
{
   if (!Parent::readObject(stream))
      return false;
   U32 count = 0;
   if (!readCount(stream, count))
      return false;
   const size_t firstRead = gRegisteredByRead.size();
   for (U32 i = 0; i < count; i++)
   {
      SimObject* member = Sim::restoreObjectStream(stream);
      if (!member)
      {
         // The set is thrown away next; what it read must not stay behind
         // registered on its own (a group would take its members along, a
         // plain set, also one nested in a member, would leave them).
         for (size_t at = gRegisteredByRead.size(); at > firstRead; at--)
            if (SimObject* left = Sim::lookupObjectById(gRegisteredByRead[at - 1]))
               left->deleteFromSim();
         gRegisteredByRead.resize(firstRead);
         return false;
      }
      addObject(member);
   }
   return true;
}

bool Sim::writeObjectStream(SimObject* object, Stream* stream)
{
   stream->writeString(object->getClassName());
   return object->writeObject(stream);
}

SimObject* Sim::restoreObjectStream(Stream* stream)
{
   char className[256];
   if (!readText(stream, className))
   {
      Con::printError("Sim::restoreObjectStream - the stream ends before an object.");
      return nullptr;
   }
   if (gReadNesting >= MaxReadNesting)
   {
      Con::printError("Sim::restoreObjectStream - sets nested deeper than %u levels.", MaxReadNesting);
      return nullptr;
   }

   ConsoleObject* made = AbstractClassRep::createByClassName(StringTable_insert(className, true));
   if (!made)
   {
      Con::printError("Sim::restoreObjectStream - Could not create object of class \"%s\"", className);
      return nullptr;
   }
   SimObject* object = dynamic_cast<SimObject*>(made);
   if (!object)
   {
      Con::printError("Sim::restoreObjectStream - Object of class \"%s\" is not a SimObject", className);
      delete made;
      return nullptr;
   }

   gReadNesting++;
   bool read = object->readObject(stream);
   gReadNesting--;
   if (!read)
   {
      Con::printError("Sim::restoreObjectStream - the %s object in the stream is cut short or damaged.", className);
      discardUnregistered(object);
      if (gReadNesting == 0)
         gRegisteredByRead.clear();
      return nullptr;
   }
   // A failed onAdd has already unregistered it; the caller still gets it.
   if (object->addToSim())
   {
      // Like an object made by script, it belongs somewhere, so that it goes
      // at shut-down; a group reading it takes it over.
      if (!object->getGroup() && Sim::getRootGroup())
         Sim::getRootGroup()->addObject(object);
      gRegisteredByRead.push_back(object->getId());
   }
   if (gReadNesting == 0)
      gRegisteredByRead.clear();
   return object;
}

bool Sim::saveObject(SimObject* object, const char* fileName)
{
   FileStream stream;
   if (!ResourceManager || !ResourceManager->openFileForWrite(stream, fileName, FileStream::Write))
      return false;
   bool written = writeObjectStream(object, &stream);
   stream.close();
   return written;
}

SimObject* Sim::loadObject(const char* fileName)
{
   if (!ResourceManager)
      return nullptr;
   Stream* stream = ResourceManager->openStream(fileName);
   if (!stream)
      return nullptr;
   SimObject* object = restoreObjectStream(stream);
   ResourceManager->closeStream(stream);
   return object;
}

//------------------------------------------------------------------------------
// Script interface

ConsoleMethod(SimObject, save, bool, 3, 4, "(fileName, [selectedOnly]) Writes the object into a script file.")
{
   StringTableEntry prefs = ScriptFilePaths::writePath(argv[2]);
   if (!prefs || !prefs[0])
      return false;
   return object->saveToFile(prefs, argc > 3 && platformAtob(argv[3]));
}

ConsoleMethod(SimObject, addFieldFilter, void, 3, 3, "(fieldName) Leaves the field out of the object stream.")
{
   StringTableEntry fieldName = StringTable_insert(argv[2]);
   if (!isFiltered(object->fieldFilters, fieldName))
      object->fieldFilters.push_back(fieldName);
}

ConsoleMethod(SimObject, removeFieldFilter, void, 3, 3, "(fieldName) Writes the field into the object stream again.")
{
   StringTableEntry fieldName = StringTable_insert(argv[2]);
   Vector<StringTableEntry>& filters = object->fieldFilters;
   for (U32 i = 0; i < filters.size(); i++)
      if (filters[i] == fieldName)
      {
         filters.erase(i);
         return;
      }
}

ConsoleFunction(saveObject, bool, 3, 3, "(object, fileName) Writes the object stream into a file.")
{
   SimObject* target = Sim::lookupObject(argv[1]);
   return target && Sim::saveObject(target, argv[2]);
}

ConsoleFunction(loadObject, S32, 2, 2, "(fileName) Reads an object stream file; the new object's id, or 0.")
{
   SimObject* loaded = Sim::loadObject(argv[1]);
   return loaded ? S32(loaded->getId()) : 0;
}
