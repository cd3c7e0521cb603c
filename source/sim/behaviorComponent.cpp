// Behaviour components: the behaviour set, method calls routed through the
// behaviours, and the "_behavior%d" fields that save and restore them.
#include "sim/behaviorComponent.h"

#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "console/scanner.h"
#include "core/stream.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"
#include "sim/behaviorInstance.h"
#include "sim/behaviorTemplate.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"
#include "sim/simPersistence.h"
#include "sim/simSync.h"

IMPLEMENT_CONOBJECT(BehaviorComponent);

namespace
{
StringTableEntry behaviorSlot(U32 number)
{
   char name[32];
   platformSprintf(name, sizeof(name), "_behavior%u", number);
   return StringTable_insert(name);
}

/// Tab-separated units; adjacent tabs enclose an empty unit.
std::vector<std::string> splitTabs(const std::string& text)
{
   std::vector<std::string> units;
   std::string::size_type start = 0;
   for (;;)
   {
      std::string::size_type tab = text.find('\t', start);
      units.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos)
         return units;
      start = tab + 1;
   }
}

/// The decimal text of an id; formatting through printf costs more than the
/// rest of routing a call to a behaviour.
const char* idText(U32 id, char (&buffer)[16])
{
   char* at = buffer + sizeof(buffer) - 1;
   *at = 0;
   do
      *--at = char('0' + id % 10);
   while ((id /= 10) != 0);
   return at;
}

bool hasMethod(SimObject* object, StringTableEntry name)
{
   Namespace* ns = object->getNamespace();
   return ns && ns->lookup(name);
}

/// The behaviour's own entry for a method routed from its owner. Methods
/// that every behaviour has through the base classes (setName, schedule,
/// save, call, ...) belong to the owner alone: asking an object to rename
/// or save itself must not rename or save its behaviours too.
NamespaceEntry* behaviorEntry(SimObject* instance, StringTableEntry name)
{
   Namespace* ns = instance->getNamespace();
   NamespaceEntry* entry = ns ? ns->lookup(name) : nullptr;
   if (!entry || !entry->mNamespace)
      return entry;
   StringTableEntry home = entry->mNamespace->mName;
   if (home == SimObject::getStaticClassRep()->getNameSpace()->mName ||
       home == BehaviorTemplate::getStaticClassRep()->getNameSpace()->mName)
      return nullptr;
   return entry;
}
} // namespace

//------------------------------------------------------------------------------
// BehaviorInterface

BehaviorComponent* BehaviorInterface::component() const { return dynamic_cast<BehaviorComponent*>(getOwner()); }

bool BehaviorInterface::addBehavior(BehaviorInstance* instance)
{
   BehaviorComponent* owner = component();
   return owner && owner->addBehavior(instance, true);
}

bool BehaviorInterface::removeBehavior(BehaviorInstance* instance)
{
   BehaviorComponent* owner = component();
   return owner && owner->removeBehavior(instance, true);
}

SimSet* BehaviorInterface::getBehaviorSet()
{
   BehaviorComponent* owner = component();
   return owner ? owner->getBehaviorSet() : nullptr;
}

BehaviorInstance* BehaviorInterface::getBehaviorByIndex(S32 index)
{
   BehaviorComponent* owner = component();
   return owner ? owner->getBehaviorByIndex(index) : nullptr;
}

BehaviorInstance* BehaviorInterface::getBehavior(StringTableEntry templateName)
{
   BehaviorComponent* owner = component();
   return owner ? owner->getBehavior(templateName) : nullptr;
}

void BehaviorInterface::clearBehaviors()
{
   if (BehaviorComponent* owner = component())
      owner->clearBehaviors();
}

bool BehaviorInterface::reOrder(BehaviorInstance* instance, U32 index)
{
   BehaviorComponent* owner = component();
   return owner && owner->reOrder(instance, index);
}

S32 BehaviorInterface::getBehaviorCount()
{
   BehaviorComponent* owner = component();
   return owner ? owner->getBehaviorCount() : 0;
}

const char* BehaviorInterface::callMethodArgList(S32 argc, const char** argv)
{
   BehaviorComponent* owner = component();
   return owner ? owner->callMethodArgList(argc, argv, false) : "";
}

//------------------------------------------------------------------------------
// BehaviorComponent

BehaviorComponent::BehaviorComponent() : mInBehaviorCall(false) {}

BehaviorComponent::~BehaviorComponent() = default;

bool BehaviorComponent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!deferAddBehaviors())
      addBehaviors();
   return true;
}

void BehaviorComponent::onRemove()
{
   clearBehaviors();
   Parent::onRemove();
}

void BehaviorComponent::registerInterfaces(SimComponent* owner)
{
   if (owner)
      owner->registerInterfaceWithOwners(nullptr, "behaviors", this, &mBehaviorInterface);
}

bool BehaviorComponent::deferAddBehaviors() { return false; }

void BehaviorComponent::addBehaviors()
{
   for (U32 number = 0;; number++)
   {
      std::string text = getFieldText(behaviorSlot(number), nullptr);
      if (text.empty())
         break;
      mBehaviorNames.append(StringTable_insert(splitTabs(text)[0].c_str()));
      mBehaviorNames.append(" ");
   }

   // Each slot is read at its turn: one that a restored behaviour's callback
   // fills is read too, and one it empties ends the restore.
   for (U32 number = 0;; number++)
   {
      StringTableEntry slot = behaviorSlot(number);
      std::string text = getFieldText(slot, nullptr);
      if (text.empty())
         break;
      std::vector<std::string> units = splitTabs(text);
      StringTableEntry templateName = StringTable_insert(units[0].c_str());
      if (BehaviorTemplate* from = dynamic_cast<BehaviorTemplate*>(Sim::lookupObject(templateName)))
      {
         if (BehaviorInstance* instance = from->createInstance())
         {
            for (U32 unit = 1; unit < units.size(); unit += 2)
            {
               // Values were saved escaped, so that they hold no tab; plain
               // values read the same either way.
               std::string value = unit + 1 < units.size() ? units[unit + 1] : "";
               collapseEscapeSequences(value.data());
               instance->setFieldText(StringTable_insert(units[unit].c_str()), nullptr, value.c_str());
            }
            addBehavior(instance, false);
         }
      }
      else if (isMethod("onBehaviorMissing"))
         Con::executeMethodArgs(this, 2, "onBehaviorMissing", templateName);
      else
         Con::printWarning("BehaviorComponent::addBehaviors - Missing Behavior %s", templateName);
      // A callback that deleted this component ends the restore.
      if (isRemoved())
         return;
      setFieldText(slot, nullptr, "");
   }
}

bool BehaviorComponent::addBehavior(BehaviorInstance* instance, bool recordName)
{
   // A removed owner or instance (deleted by a callback) takes nothing more.
   if (!instance || !instance->isProperlyAdded() || instance->isRemoved() || isRemoved())
      return false;
   mBehaviors.pushObject(instance);
   instance->setBehaviorOwner(this);
   instance->setHeldByOwner(true);
   if (recordName && instance->getTemplateName())
   {
      mBehaviorNames.append(instance->getTemplateName());
      mBehaviorNames.append(" ");
   }
   if (instance->isMethod("onBehaviorAdd"))
      Con::executeMethodArgs(instance, 1, "onBehaviorAdd");
   return true;
}

bool BehaviorComponent::removeBehavior(BehaviorInstance* instance, bool deleteInstance)
{
   if (!instance || !mBehaviors.isMember(instance))
      return false;
   mBehaviors.removeObject(instance);
   cutRecordedName(instance->getTemplateName());
   SimObjectPtr<SimObject> alive(instance);
   if (instance->isMethod("onBehaviorRemove"))
      Con::executeMethodArgs(instance, 1, "onBehaviorRemove");
   if (alive.isNull())
      return true;
   if (deleteInstance)
      instance->deleteFromSim();
   else
   {
      SimSet* collector = nullptr;
      if (Sim::findObjectAsSet("levelGarbageCollector", collector))
         collector->addObject(instance);
      instance->setHeldByOwner(false);
   }
   return true;
}

void BehaviorComponent::cutRecordedName(StringTableEntry templateName)
{
   if (!templateName || !*templateName)
      return;
   // The first whole name in the list: a longer name ending in the same
   // letters is not it.
   StringBuffer wanted(templateName);
   wanted.append(" ");
   const UTF16* list = mBehaviorNames.getUTF16();
   const UTF16* name = wanted.getUTF16();
   const U32 length = wanted.length();
   for (U32 at = 0; at + length <= mBehaviorNames.length(); at++)
   {
      if (at > 0 && list[at - 1] != ' ')
         continue;
      U32 same = 0;
      while (same < length && list[at + same] == name[same])
         same++;
      if (same == length)
      {
         mBehaviorNames.cut(at, length);
         return;
      }
   }
}

void BehaviorComponent::clearBehaviors()
{
   // Until the set is empty: a behaviour that a removal callback adds goes
   // too. What the callbacks delete, this component included, stays in
   // memory until the clear is done.
   Con::NativeFrameScope frame;
   while (!mBehaviors.empty())
   {
      // The set is open to other code through getBehaviorSet: anything else
      // found in it is only dropped.
      SimObject* first = mBehaviors.first();
      if (BehaviorInstance* instance = dynamic_cast<BehaviorInstance*>(first))
         removeBehavior(instance, true);
      else
         mBehaviors.removeObject(first);
   }
}

SimSet* BehaviorComponent::getBehaviorSet() { return &mBehaviors; }

BehaviorInstance* BehaviorComponent::getBehaviorByIndex(S32 index)
{
   if (index < 0 || U32(index) >= mBehaviors.size())
      return nullptr;
   return dynamic_cast<BehaviorInstance*>(mBehaviors.at(U32(index)));
}

BehaviorInstance* BehaviorComponent::getBehavior(StringTableEntry templateName)
{
   for (U32 i = 0; i < mBehaviors.size(); i++)
   {
      BehaviorInstance* instance = dynamic_cast<BehaviorInstance*>(mBehaviors.at(i));
      if (instance && instance->getTemplateName() == templateName)
         return instance;
   }
   return nullptr;
}

bool BehaviorComponent::reOrder(BehaviorInstance* instance, U32 index)
{
   if (index > mBehaviors.size())
      return false;
   SimObject* target = index == mBehaviors.size() ? nullptr : mBehaviors.at(index);
   return mBehaviors.reOrder(instance, target);
}

S32 BehaviorComponent::getBehaviorCount() { return S32(mBehaviors.size()); }

const char* BehaviorComponent::getRealBehaviorList() { return Con::copyToReturnBuffer(mBehaviorNames.getUTF8()); }

void BehaviorComponent::callOnBehaviors(const char* methodName, const Vector<StringTableEntry>* includeList,
                                        const Vector<StringTableEntry>* excludeList)
{
   // The name may live in a buffer that the calls reuse.
   std::string method = methodName ? methodName : "";
   StringTableEntry name = StringTable_insert(method.c_str());
   const bool include = includeList && !includeList->empty();
   const bool exclude = !include && excludeList && !excludeList->empty();
   // A behaviour may remove itself or others, add behaviours or delete this
   // component: each one there at the start is called once while it stays.
   auto called = [&](SimObject* member)
   {
      BehaviorInstance* instance = dynamic_cast<BehaviorInstance*>(member);
      if (!instance || !hasMethod(instance, name))
         return false;
      StringTableEntry templateName = instance->getTemplateName();
      return !((include && !includeList->contains(templateName)) || (exclude && excludeList->contains(templateName)));
   };
   SimSetWalk<> walk(this, mBehaviors);
   while (SimObject* instance = walk.next(called))
      Con::executeMethodArgs(instance, 1, method.c_str());
}

bool BehaviorComponent::routesConsoleMethod(const char* methodName, S32& routing)
{
   if (methodName && *methodName && !mInBehaviorCall && platformStricmp(methodName, "delete") != 0)
   {
      StringTableEntry name = StringTable_insert(methodName);
      for (U32 i = 0; i < mBehaviors.size(); i++)
      {
         if (behaviorEntry(mBehaviors.at(i), name))
         {
            routing = -2;
            return true;
         }
      }
   }
   return Parent::routesConsoleMethod(methodName, routing);
}

const char* BehaviorComponent::callMethodArgList(S32 argc, const char** argv, bool callThis)
{
   // While one of the behaviours runs, a call forwarded to this component
   // skips them. callThis is passed on as given: the caller that asked for
   // the parts only (a console call by name) runs the object's own method
   // itself, and must not see it run twice.
   if (mBehaviors.empty() || mInBehaviorCall || argc < 2)
      return Parent::callMethodArgList(argc, argv, callThis);

   // Each behaviour gets its own id in argv[1]: they share a copy of the
   // arguments in per-frame memory, so nothing here touches the heap.
   const U32 mark = FrameAllocator::getWaterMark();
   const char** copy = static_cast<const char**>(FrameAllocator::alloc(U32(sizeof(const char*)) * U32(argc)));
   if (!copy)
      return Parent::callMethodArgList(argc, argv, callThis);
   for (S32 i = 0; i < argc; i++)
   {
      const U32 size = platformStrlen(argv[i]) + 1;
      char* text = static_cast<char*>(FrameAllocator::alloc(size));
      if (text)
         platformMemcpy(text, argv[i], size);
      copy[i] = text ? text : "";
   }

   StringTableEntry name = StringTable_insert(argv[0]);
   char idBuffer[16];
   // The count is read at every step: a behaviour added by one of them runs
   // in this call too, after the others. One that removes itself or others,
   // or reorders them, makes none miss the call or run twice; a behaviour
   // that deletes this component ends the call.
   SimSetGrowingWalk<> walk(this, mBehaviors);
   NamespaceEntry* entry = nullptr;
   auto runs = [&](SimObject* member) { return (entry = behaviorEntry(member, name)) != nullptr; };
   while (SimObject* instance = walk.next(runs))
   {
      copy[1] = idText(instance->getId(), idBuffer);
      mInBehaviorCall = true;
      SimObject* previous = gEvalState.thisObject;
      gEvalState.thisObject = instance;
      entry->execute(argc, copy, &gEvalState);
      gEvalState.thisObject = previous;
      mInBehaviorCall = false;
   }
   if (isRemoved())
   {
      FrameAllocator::setWaterMark(mark);
      return "";
   }

   const char* result = Parent::callMethodArgList(argc, argv, callThis);
   FrameAllocator::setWaterMark(mark);
   return result;
}

void BehaviorComponent::write(Stream& stream, U32 tabStop, U32 writeFlags)
{
   SimLock lock(mComponentMutex);
   if (writeOnlySelectedChildren(stream, tabStop, writeFlags))
      return;
   Sim::writeHeader(stream, this, tabStop);
   writeFields(stream, tabStop + 1);
   // Reading stops at the first empty field: an instance without a template
   // writes nothing, so it takes no number and cannot hide the ones after it.
   U32 number = 0;
   for (U32 i = 0; i < mBehaviors.size(); i++)
   {
      BehaviorInstance* instance = dynamic_cast<BehaviorInstance*>(mBehaviors.at(i));
      if (!instance || !instance->getTemplate())
         continue;
      char line[48];
      platformSprintf(line, sizeof(line), "_behavior%u = \"", number++);
      Sim::writeIndent(stream, tabStop + 1);
      Sim::writeText(stream, line);
      instance->writeBehavior(stream, tabStop + 1, writeFlags);
      Sim::writeText(stream, "\";\r\n");
   }
   Sim::writeFooter(stream, tabStop);
}

//------------------------------------------------------------------------------
// Script methods

namespace
{
BehaviorInstance* namedInstance(const char* text) { return dynamic_cast<BehaviorInstance*>(Sim::lookupObject(text)); }
} // namespace

ConsoleMethod(BehaviorComponent, addBehavior, bool, 3, 3, "(instance) Attaches a behavior instance.")
{
   return object->addBehavior(namedInstance(argv[2]), true);
}

ConsoleMethod(BehaviorComponent, removeBehavior, bool, 3, 4,
              "(instance, [deleteInstance = true]) Detaches a behavior instance.")
{
   return object->removeBehavior(namedInstance(argv[2]), argc > 3 ? platformAtob(argv[3]) : true);
}

ConsoleMethod(BehaviorComponent, clearBehaviors, void, 2, 2, "() Detaches and deletes every behavior.")
{
   object->clearBehaviors();
}

ConsoleMethod(BehaviorComponent, getRealBehaviorList, const char*, 2, 2,
              "() The template names recorded, each followed by a blank.")
{
   return object->getRealBehaviorList();
}

ConsoleMethod(BehaviorComponent, getBehaviorByIndex, S32, 3, 3, "(index) The id of the behavior there, 0 when none.")
{
   BehaviorInstance* instance = object->getBehaviorByIndex(platformAtoi(argv[2]));
   return instance ? S32(instance->getId()) : 0;
}

ConsoleMethod(BehaviorComponent, getBehavior, S32, 3, 3,
              "(templateName) The id of the first behavior of that template, 0 when none.")
{
   BehaviorInstance* instance = object->getBehavior(StringTable_insert(argv[2]));
   return instance ? S32(instance->getId()) : 0;
}

ConsoleMethod(BehaviorComponent, reOrder, bool, 3, 3, "(instance) Moves the behavior to the front.")
{
   BehaviorInstance* instance = namedInstance(argv[2]);
   return instance && object->reOrder(instance, 0);
}

ConsoleMethod(BehaviorComponent, getBehaviorCount, S32, 2, 2, "() The number of behaviors.")
{
   return object->getBehaviorCount();
}
