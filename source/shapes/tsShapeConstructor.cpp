/*
 * Carries a base shape's path and a list of sequence files from script fields to the client, and
 * at preload imports those files into the shared shape. Packing and unpacking must handle the same
 * fields in the same order and widths. The import changes the shape resource itself, not a copy,
 * so a flag on the shape, set only after a pass without failures, tells later preloads that the
 * work is done.
 */
#include "shapes/tsShapeConstructor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/stream.h"
#include "core/stringTable.h"

IMPLEMENT_CO_DATABLOCK_V1(TSShapeConstructor);

TSShapeConstructor::~TSShapeConstructor() = default;

namespace
{
bool isSet(StringTableEntry text) { return text && text[0]; }
} // namespace

void TSShapeConstructor::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Media");
   addField("baseShape", TypeFilename, Offset(mShape, TSShapeConstructor));
   endFieldGroup("Media");

   // The field list keeps the names' pointers: they live as long as the program.
   static char names[MaxSequences][16];
   beginFieldGroup("Sequences");
   for (U32 i = 0; i < MaxSequences; i++)
   {
      platformSprintf(names[i], sizeof(names[i]), "sequence%u", i);
      // Each field is bound to its own array element: "sequence3" lies 3 *
      // sizeof(StringTableEntry) bytes after the start of mSequence.
      addField(names[i], TypeFilename, Offset(mSequence, TSShapeConstructor) + U32(i * sizeof(StringTableEntry)));
   }
   endFieldGroup("Sequences");
}

bool TSShapeConstructor::onAdd() { return Parent::onAdd(); }

void TSShapeConstructor::packToBitStream(BitStream* stream)
{
   Parent::packToBitStream(stream);
   stream->writeString(mShape ? mShape : "", MaxPackedString);
   // Empty fields are not sent: the receiver's sequences lie in its first fields.
   U32 count = 0;
   for (StringTableEntry sequence : mSequence)
      if (isSet(sequence))
         count++;
   stream->writeInt(S32(count), SequenceCountBits);
   for (StringTableEntry sequence : mSequence)
      if (isSet(sequence))
         stream->writeString(sequence, MaxPackedString);
}

void TSShapeConstructor::unpackFromBitStream(BitStream* stream)
{
   Parent::unpackFromBitStream(stream);
   mShape = stream->readSTString(false);
   const U32 count = U32(stream->readInt(SequenceCountBits));
   // Fields past the count are cleared, so that nothing from an earlier unpack remains.
   for (U32 i = 0; i < MaxSequences; i++)
      mSequence[i] = i < count ? stream->readSTString(false) : nullptr;
}

bool TSShapeConstructor::preload(bool server, char errorBuffer[256])
{
   if (!Parent::preload(server, errorBuffer))
      return false;
   hShape = ResourceManager && isSet(mShape) ? ResourceManager->load(mShape) : nullptr;
   // The path may name a resource of another kind: only a shape will do.
   ResourceObject* object = hShape.getResourceObject();
   TSShape* shape = object ? dynamic_cast<TSShape*>(object->mInstance) : nullptr;
   if (!shape)
   {
      // A resource of another kind is let go at once instead of being held as long as the
      // datablock.
      hShape.unlock();
      return false;
   }
   if (shape->mSequencesConstructed)
      return true;

   bool missing = false;
   // The first empty field ends the list.
   for (U32 i = 0; i < MaxSequences && isSet(mSequence[i]); i++)
   {
      const std::string text = mSequence[i];
      const std::size_t blank = text.find(' '), tab = text.find('\t');
      // npos is the largest size value, so min picks whichever separator exists, and with neither
      // of them substr takes the whole text.
      const std::string path = text.substr(0, std::min(blank, tab));
      Stream* stream = ResourceManager->openStream(path.c_str());
      if (!stream || stream->getStatus() != Stream::StreamOk)
      {
         if (stream)
            ResourceManager->closeStream(stream);
         // The loop goes on so that the remaining files are still imported; the buffer ends up
         // with the message written last.
         platformSprintf(errorBuffer, 256, "Missing sequence %s for %s", mSequence[i], mShape);
         missing = true;
         continue;
      }
      const U32 sequencesBefore = shape->sequences.size();
      TSShape::setReadName(path.c_str());
      const bool imported = shape->importSequences(*stream) && stream->getStatus() == Stream::StreamOk;
      TSShape::setReadName(nullptr);
      // Closed before the result is tested, so that the failing return leaves no stream open.
      ResourceManager->closeStream(stream);
      if (!imported)
      {
         platformSprintf(errorBuffer, 256, "Load sequence %s failed for %s", mSequence[i], mShape);
         return false;
      }

      // The alias begins after the later of the first blank and the first tab.
      if (blank == std::string::npos && tab == std::string::npos)
         continue;
      // For "walk.dsq", a blank, a tab, a blank and "run", the blank is at 8 and the tab at 9, so
      // the search starts at 10 and finds the alias at 11.
      std::size_t at = (blank == std::string::npos) ? tab : (tab == std::string::npos) ? blank : std::max(blank, tab);
      at = text.find_first_not_of(" \t", at + 1);
      // A file that brought no sequence renames none of the shape's own, and
      // trailing blanks name nothing.
      if (at == std::string::npos || shape->sequences.size() == sequencesBefore)
         continue;
      const std::string alias = text.substr(at);
      S32 nameIndex = shape->findName(alias.c_str());
      if (nameIndex < 0)
      {
         shape->names.push_back(StringTable_insert(alias.c_str(), false));
         nameIndex = S32(shape->names.size()) - 1;
      }
      // When a file brings several sequences, only the last one takes the alias.
      shape->sequences.last().nameIndex = nameIndex;
   }
   if (missing)
      return false;
   shape->mSequencesConstructed = true;
   return true;
}
