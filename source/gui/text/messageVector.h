#pragma once
// An ordered list of text lines, each with an integer tag: the history of a
// chat or message window. Views subscribe as spectators and are told of every
// line added or removed, so several views can show the same lines.
#include <vector>

#include "sim/simBase.h"

class MessageVector : public SimObject
{
 public:
   typedef SimObject Parent;

   enum MessageCode : U32
   {
      LineAdded = 0,
      LineRemoved = 1,
      VectorClosing = 2
   };

   typedef void (*SpectatorCallback)(void* spectator, MessageCode message, U32 argument);

   struct TaggedLine
   {
      char* text;
      S32 tag;
   };
   struct MessageSpectator
   {
      SpectatorCallback callback;
      void* key;
   };

   MessageVector();
   ~MessageVector() override;

   void onRemove() override;

   // Added operations, in their slot order.
   virtual void insertLine(U32 index, const char* text, S32 tag);
   virtual void deleteLine(U32 index);

   void registerSpectator(SpectatorCallback callback, void* spectator);
   void unregisterSpectator(void* spectator);
   void notifySpectators(MessageCode message, U32 argument);
   bool dump(const char* fileName, const char* header);

   U32 getNumLines() const { return U32(mLines.size()); }
   const TaggedLine& getLine(U32 index) const { return mLines[index]; }

   DECLARE_CONOBJECT(MessageVector);

 private:
   std::vector<TaggedLine> mLines;
   std::vector<MessageSpectator> mSpectators;
};
