// Script objects and script groups: callbacks into their script namespaces.
#include "sim/scriptObject.h"

#include "console/console.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace
{
// The callbacks get the id as text; a private copy, since the shared id text
// buffer is overwritten by whatever the script does next.
void callWithId(SimObject* object, const char* method)
{
   char idText[16];
   platformSprintf(idText, sizeof(idText), "%d", S32(object->getId()));
   Con::executeMethodArgs(object, 2, method, idText);
}
} // namespace

IMPLEMENT_CONOBJECT(ScriptObject);
IMPLEMENT_CONOBJECT(ScriptGroup);

ScriptObject::ScriptObject() : Parent(LinkClassField | LinkSuperclassField) {}

bool ScriptObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   callWithId(this, "onAdd");
   return true;
}

void ScriptObject::onRemove()
{
   callWithId(this, "onRemove");
   Parent::onRemove();
}

ScriptGroup::ScriptGroup() : Parent(LinkClassField | LinkSuperclassField) {}

bool ScriptGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   callWithId(this, "onAdd");
   return true;
}

void ScriptGroup::onRemove()
{
   callWithId(this, "onRemove");
   Parent::onRemove();
}
