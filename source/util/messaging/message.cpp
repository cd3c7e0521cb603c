// Message objects and their id range.
#include "util/messaging/message.h"

#include "console/consoleRegistration.h"
#include "console/interpreterObjects.h"
#include "sim/simBase.h"

// Ties a message's lifetime to a reference count and picks ids from a reserved range. Script hears
// onAdd once registration has succeeded and onRemove before it is undone, through two static
// helpers that take any SimObject.
IMPLEMENT_CONOBJECT(Message);

namespace
{
struct MessageIdHookInstaller
{
   MessageIdHookInstaller() { Con::interpreterObjectHooks().getNextMessageID = Message::getNextMessageID; }
} sMessageIdHookInstaller;
} // namespace

Message::Message() : Parent(LinkClassField | LinkSuperclassField), mRefCount(0) {}

void Message::linkAndAnnounce(SimObject* object)
{
   object->linkScriptNamespaces();
   Con::executeMethodArgs(object, 1, "onAdd");
}

void Message::announceAndUnlink(SimObject* object)
{
   // Script runs first, while the namespaces that hold its onRemove are still linked.
   Con::executeMethodArgs(object, 1, "onRemove");
   object->unlinkScriptNamespaces();
}

bool Message::onAdd()
{
   if (!Parent::onAdd())
      return false;
   linkAndAnnounce(this);
   return true;
}

void Message::onRemove()
{
   announceAndUnlink(this);
   Parent::onRemove();
}

void Message::freeReference()
{
   // A new message starts at 0: a dispatch takes it to 1 and back to 0, which deletes it, while a
   // holder's own reference keeps it at 1.
   if (--mRefCount > 0)
      return;
   if (isProperlyAdded())
   {
      deleteFromSim();
      return;
   }
   // Sets that hold an unregistered message must let go of it too.
   dropWatches();
   notifyWatchers();
   delete this;
}

const char* Message::getType()
{
   if (classField && *classField)
      return classField;
   return getClassName();
}

S32 Message::getNextMessageID()
{
   // Scans from the lowest id each time, so the id of a deleted message is used again.
   for (SimObjectId id = MessageObjectIdFirst; id <= MessageObjectIdLast; id++)
      if (!Sim::lookupObjectById(id))
         return S32(id);
   return -1;
}

ConsoleMethod(Message, getType, const char*, 2, 2, "() The message's script class, or its class name.")
{
   return object->getType();
}

ConsoleMethod(Message, addReference, void, 2, 2, "() Holds the message.") { object->addReference(); }

ConsoleMethod(Message, freeReference, void, 2, 2, "() Releases the message; deleted when nobody holds it.")
{
   object->freeReference();
}
