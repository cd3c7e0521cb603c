// Behaviour instances: their links to template and owner, their namespace and
// their saved form.
#include "sim/behaviorInstance.h"

#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "console/scanner.h"
#include "core/stream.h"
#include "platform/platform.h"
#include "sim/behaviorComponent.h"
#include "sim/behaviorTemplate.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(BehaviorInstance);

// The console types read these links as plain object pointers.
static_assert(sizeof(SimObjectPtr<BehaviorTemplate>) == sizeof(SimObject*), "a link is one pointer");

namespace
{
/// The text in the escaped form of a script string literal.
std::string escaped(const char* text)
{
   std::vector<char> buffer(expandedEscapeSize(platformStrlen(text)));
   expandEscapeSequences(buffer.data(), text);
   return buffer.data();
}

void writeString(Stream& stream, const std::string& text) { stream.write(U32(text.size()), text.data()); }
} // namespace

BehaviorInstance::BehaviorInstance(BehaviorTemplate* fromTemplate)
    : mTemplate(fromTemplate), mWantsCollisionCallback(false), mWantsCollisionReceiveCallback(false)
{
}

void BehaviorInstance::declareFields()
{
   beginFieldGroup("Behavior");
   addAccessorField("template", TypeSimObjectName, Offset(mTemplate, BehaviorInstance),
                    &BehaviorInstance::setTemplateField, &ConsoleObject::defaultProtectedGetFn, 1, nullptr,
                    "Template this instance was created from");
   addAccessorField("Owner", TypeSimObjectPtr, Offset(mOwner, BehaviorInstance), &BehaviorInstance::setOwnerField,
                    &ConsoleObject::defaultProtectedGetFn);
   endFieldGroup("Behavior");
   addField("wantsCollisionCallback", TypeBool, Offset(mWantsCollisionCallback, BehaviorInstance));
   addField("wantsCollisionReceiveCallback", TypeBool, Offset(mWantsCollisionReceiveCallback, BehaviorInstance));
   Parent::declareFields();
}

// The links register themselves with the object they name, so a write goes
// through them and never straight into the pointer; a name of an object of
// the wrong class clears the link.
bool BehaviorInstance::setTemplateField(void* object, const char* data)
{
   static_cast<BehaviorInstance*>(object)->setTemplate(dynamic_cast<BehaviorTemplate*>(Sim::lookupObject(data)));
   return false;
}

bool BehaviorInstance::setOwnerField(void* object, const char* data)
{
   static_cast<BehaviorInstance*>(object)->setBehaviorOwner(dynamic_cast<BehaviorComponent*>(Sim::lookupObject(data)));
   return false;
}

BehaviorTemplate* BehaviorInstance::getTemplate() const { return mTemplate.get(); }
void BehaviorInstance::setTemplate(BehaviorTemplate* fromTemplate) { mTemplate = fromTemplate; }

StringTableEntry BehaviorInstance::getTemplateName() const
{
   BehaviorTemplate* from = mTemplate.get();
   return from ? from->getName() : nullptr;
}

BehaviorComponent* BehaviorInstance::getBehaviorOwner() const { return mOwner.get(); }
void BehaviorInstance::setBehaviorOwner(BehaviorComponent* owner) { mOwner = owner; }

void BehaviorInstance::setHeldByOwner(bool held)
{
   SimGroup* root = Sim::getRootGroup();
   if (!root)
      return;
   if (held && getGroup() == root)
      root->removeObject(this);
   else if (!held && !getGroup() && isProperlyAdded() && !isRemoved())
      root->addObject(this);
}

bool BehaviorInstance::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Script functions written for the template serve every instance of it.
   // One without a template keeps its class namespace: in the global one it
   // would have no methods at all, not even delete.
   if (StringTableEntry templateName = getTemplateName())
      scriptNamespace = Namespace::find(templateName);
   return true;
}

void BehaviorInstance::onRemove() { Parent::onRemove(); }

void BehaviorInstance::writeBehavior(Stream& stream, U32, U32)
{
   BehaviorTemplate* from = mTemplate.get();
   if (!from)
      return;
   writeString(stream, escaped(from->getName() ? from->getName() : ""));
   for (U32 i = 0; i < from->getBehaviorFieldCount(); i++)
   {
      const BehaviorFieldEntry* field = from->getBehaviorField(i);
      // The field's read may reuse the buffer its text lives in.
      std::string value = getFieldText(field->name, nullptr);
      if (value == field->defaultValue)
         continue;
      // The value is one tab-separated unit of a script string: escaped once
      // so that it holds no tab or line break, and once more for the string.
      writeString(stream, "\t" + escaped(field->name) + "\t" + escaped(escaped(value.c_str()).c_str()));
   }
}

bool BehaviorInstance::handleCollision(z2dCollisionStatus*) { return false; }
bool BehaviorInstance::handleCollisionReceive(z2dCollisionStatus*) { return false; }

//------------------------------------------------------------------------------
// Script methods (instances find getTemplateName through their template's
// namespace: behaviorTemplate.cpp registers it there too)

ConsoleMethod(BehaviorInstance, getTemplateName, const char*, 2, 2, "() The name of the instance's template.")
{
   StringTableEntry name = object->getTemplateName();
   return name ? name : "";
}
