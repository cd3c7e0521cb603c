#pragma once
// Objects whose behaviour lives entirely in script: "class" and "superclass"
// insert namespaces between the object's name and the class.
#include "sim/simSet.h"

class ScriptObject : public SimObject
{
 public:
   typedef SimObject Parent;

   ScriptObject();
   bool onAdd() override;
   void onRemove() override;

   DECLARE_CONOBJECT(ScriptObject);
};

class ScriptGroup : public SimGroup
{
 public:
   typedef SimGroup Parent;

   ScriptGroup();
   bool onAdd() override;
   void onRemove() override;

   DECLARE_CONOBJECT(ScriptGroup);
};
