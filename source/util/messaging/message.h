#pragma once
// Message objects: reference-counted script objects sent through the
// dispatcher. A message that nobody holds is deleted when its dispatch ends.
#include "sim/simObject.h"

class Message : public SimObject
{
 public:
   typedef SimObject Parent;

   Message();

   bool onAdd() override;
   void onRemove() override;

   void addReference() { mRefCount++; }
   /// Drops a reference; at none left the message is deleted.
   void freeReference();
   S32 getRefCount() const { return mRefCount; }
   /// The script "class" field when set, else the console class name.
   const char* getType();

   /// The lowest free id of the message range, or -1 when all are taken.
   static S32 getNextMessageID();

   /// After registration (messages and script listeners alike): the
   /// namespaces are linked again, then script's "onAdd" runs.
   static void linkAndAnnounce(SimObject* object);
   /// Before removal: script's "onRemove", then the namespaces are unlinked.
   static void announceAndUnlink(SimObject* object);

   DECLARE_CONOBJECT(Message);

 protected:
   S32 mRefCount;
};
