// Behaviour templates: the field list, descriptions, instance creation and
// the script methods.
#include "sim/behaviorTemplate.h"

#include "console/consoleRegistration.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "sim/behaviorInstance.h"
#include "sim/simBase.h"

// Keeps the list of fields that describes one kind of behaviour, and stamps out instances that
// start with those fields at their defaults. Script first declares fields on a template; each new
// instance is then filled from the list, registered and parked in the root group. Names, types and
// defaults are interned strings that need no freeing, while descriptions are heap copies that the
// template frees. The script methods at the end check the object's class before they use it, and
// answer with an empty string or zero when there is nothing to give.
IMPLEMENT_CONOBJECT(BehaviorTemplate);

namespace
{
// Null becomes the interned empty string, so the entry members filled through here are never null
// and can be returned or printed without a test.
StringTableEntry internOrEmpty(const char* text) { return StringTable_insert(text ? text : ""); }

/// Reads a whole resource into a new terminated text; null when it cannot be read.
char* readWholeResource(const char* path)
{
   Stream* stream = ResourceManager->openStream(path);
   if (!stream)
      return nullptr;
   U32 size = stream->getStreamSize();
   char* text = static_cast<char*>(platformMalloc(std::size_t(size) + 1));
   // An empty resource skips the read and yields "", so null stays reserved for a failed open or
   // read.
   if (size && !stream->read(size, text))
   {
      platformFree(text);
      text = nullptr;
   }
   else
      text[size] = 0;
   // Reached after a failed read too, so an opened stream is closed on both paths.
   ResourceManager->closeStream(stream);
   return text;
}
} // namespace

BehaviorTemplate::BehaviorTemplate()
    : mFriendlyName(StringTable_insert("")), mDescription(nullptr), mBehaviorType(StringTable_insert(""))
{
}

BehaviorTemplate::~BehaviorTemplate()
{
   platformFree(mDescription);
   for (BehaviorFieldEntry& field : mFields)
      platformFree(field.description);
}

void BehaviorTemplate::declareFields()
{
   beginFieldGroup("Behavior");
   addField("friendlyName", TypeCaseString, Offset(mFriendlyName, BehaviorTemplate), 1, nullptr,
            "Human friendly name of this behavior");
   // Goes through accessors because the member is an owned heap string: the setter has to replace
   // the old copy, and the getter turns null into "".
   addAccessorField("description", TypeCaseString, Offset(mDescription, BehaviorTemplate),
                    &BehaviorTemplate::setDescription, &BehaviorTemplate::getDescriptionField, 1, nullptr,
                    "The description of this behavior which can be set to a \"string\" or a fileName\n");
   addField("behaviorType", TypeString, Offset(mBehaviorType, BehaviorTemplate), 1, nullptr,
            "?? Organizational keyword ??");
   endFieldGroup("Behavior");
   Parent::declareFields();
}

bool BehaviorTemplate::setDescription(void* object, const char* data)
{
   BehaviorTemplate* self = static_cast<BehaviorTemplate*>(object);
   platformFree(self->mDescription);
   self->mDescription = loadDescription(data);
   // The new text is already stored; false keeps the console from writing the raw value over the
   // owned pointer.
   return false;
}

const char* BehaviorTemplate::getDescriptionField(void* object, const char*)
{
   return static_cast<BehaviorTemplate*>(object)->getDescription();
}

char* BehaviorTemplate::loadDescription(const char* text)
{
   if (!text)
      return nullptr;
   // Only files that the resource manager knows (the game's own folders) are
   // read: a description must not be a way to pull in any file on the machine.
   if (Platform::pathIsFile(text) && ResourceManager && ResourceManager->find(text))
      return readWholeResource(text);
   // Plain text ends here, and so does the path of a file the resource manager does not know: the
   // path itself is then the description.
   return platformStrdup(text);
}

bool BehaviorTemplate::onAdd()
{
   if (!Parent::onAdd())
      return false;
   SimSet* behaviors = nullptr;
   // A missing set is no failure: the template is registered all the same, just not listed.
   if (Sim::findObjectAsSet("BehaviorSet", behaviors))
      behaviors->addObject(this);
   return true;
}

void BehaviorTemplate::onRemove()
{
   SimSet* behaviors = nullptr;
   if (Sim::findObjectAsSet("BehaviorSet", behaviors))
      behaviors->removeObject(this);
   Parent::onRemove();
}

BehaviorInstance* BehaviorTemplate::createInstance() { return registerInstance(new BehaviorInstance(this)); }

// Takes ownership of the instance, and the order matters. Defaults go in before registration, so
// they are in place when onAdd runs. The root group comes last, because setHeldByOwner(false) adds
// only an object that is already registered.
BehaviorInstance* BehaviorTemplate::registerInstance(BehaviorInstance* instance)
{
   setupInstanceFields(instance);
   if (!instance->addToSim())
   {
      delete instance;
      return nullptr;
   }
   instance->setHeldByOwner(false);
   return instance;
}

bool BehaviorTemplate::setupInstanceFields(BehaviorInstance* instance)
{
   for (const BehaviorFieldEntry& field : mFields)
      instance->setFieldText(field.name, nullptr, field.defaultValue);
   return true;
}

// The first definition of a name wins; a repeat changes nothing, not even the default. Instances
// made earlier do not receive the default of a field added later, since defaults are copied only
// at creation.
void BehaviorTemplate::addBehaviorField(const char* fieldName, const char* description, const char* type,
                                        const char* defaultValue, const char* userData)
{
   // Interning first lets the loop below compare pointers instead of text.
   StringTableEntry name = internOrEmpty(fieldName);
   for (const BehaviorFieldEntry& field : mFields)
      if (field.name == name)
         return;
   // Built only after the duplicate check, so a repeated name leaves no heap description behind.
   // The members follow the struct's order, with userData before defaultValue, the reverse of the
   // parameters.
   BehaviorFieldEntry field = {name, loadDescription(description), internOrEmpty(type), internOrEmpty(userData),
                               internOrEmpty(defaultValue)};
   mFields.push_back(field);
}

//------------------------------------------------------------------------------
// Script methods. An instance runs in its template's namespace, so these are
// reachable from instances too: they take the object as it is and check that
// it is a template.

#define BehaviorTemplateMethod(name, returnType, minArgs, maxArgs, usageText)                                          \
   static returnType btm_##name(SimObject*, S32, const char**);                                                        \
   static ConsoleRegistration gbtr_##name("BehaviorTemplate", #name, btm_##name, usageText, minArgs, maxArgs);         \
   static returnType btm_##name([[maybe_unused]] SimObject* object, [[maybe_unused]] S32 argc,                         \
                                [[maybe_unused]] const char** argv)

namespace
{
BehaviorTemplate* asTemplate(SimObject* object, const char* method)
{
   BehaviorTemplate* self = dynamic_cast<BehaviorTemplate*>(object);
   if (!self)
      Con::printError("BehaviorTemplate::%s - %s is not a behavior template.", method, object->getIdText());
   return self;
}

// A negative index is refused before the cast to unsigned, and one past the end by
// getBehaviorField. With three fields, "2" gives the last one, while "3" and "-1" give null.
const BehaviorFieldEntry* fieldAt(SimObject* object, const char* method, const char* indexText)
{
   BehaviorTemplate* self = asTemplate(object, method);
   S32 index = platformAtoi(indexText);
   return self && index >= 0 ? self->getBehaviorField(U32(index)) : nullptr;
}
} // namespace

// The argument limits count the method name and the object as well, so script's own arguments
// start at argv[2] and the two optional ones are argv[5] and argv[6].
BehaviorTemplateMethod(addBehaviorField, void, 5, 7,
                       "(fieldName, description, type, [defaultValue, userData]) Adds a behavior field.")
{
   if (BehaviorTemplate* self = asTemplate(object, "addBehaviorField"))
      self->addBehaviorField(argv[2], argv[3], argv[4], argc > 5 ? argv[5] : nullptr, argc > 6 ? argv[6] : nullptr);
}

BehaviorTemplateMethod(getBehaviorFieldCount, S32, 2, 2, "() The number of behavior fields.")
{
   BehaviorTemplate* self = asTemplate(object, "getBehaviorFieldCount");
   return self ? S32(self->getBehaviorFieldCount()) : 0;
}

BehaviorTemplateMethod(getBehaviorField, const char*, 3, 3,
                       "(index) The field's name, type and default value, tab separated.")
{
   const BehaviorFieldEntry* field = fieldAt(object, "getBehaviorField", argv[2]);
   if (!field)
      return "";
   // The text must outlive this call, so it is built in a console return buffer and not in a local
   // array.
   char* buffer = Con::allocReturnBuffer(1024);
   platformSprintf(buffer, 1024, "%s\t%s\t%s", field->name, field->type, field->defaultValue);
   return buffer;
}

BehaviorTemplateMethod(getBehaviorFieldUserData, const char*, 3, 3, "(index) The field's user data.")
{
   const BehaviorFieldEntry* field = fieldAt(object, "getBehaviorFieldUserData", argv[2]);
   return field ? field->userData : "";
}

BehaviorTemplateMethod(getBehaviorFieldDescription, const char*, 3, 3, "(index) The field's description.")
{
   const BehaviorFieldEntry* field = fieldAt(object, "getBehaviorFieldDescription", argv[2]);
   // Unlike the interned members, a description can be null, so it needs its own test.
   return field && field->description ? field->description : "";
}

BehaviorTemplateMethod(createInstance, S32, 2, 2, "() Creates an instance; its id, 0 on failure.")
{
   BehaviorTemplate* self = asTemplate(object, "createInstance");
   BehaviorInstance* instance = self ? self->createInstance() : nullptr;
   return instance ? S32(instance->getId()) : 0;
}

// Casts to an instance and not to a template, so calling it on a template gives "" without an
// error message. The result is also "" once the instance's template has been deleted, as that
// clears the link.
BehaviorTemplateMethod(getTemplateName, const char*, 2, 2, "() On a behavior instance: the name of its template.")
{
   BehaviorInstance* instance = dynamic_cast<BehaviorInstance*>(object);
   StringTableEntry name = instance ? instance->getTemplateName() : nullptr;
   return name ? name : "";
}
