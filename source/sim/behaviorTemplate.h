#pragma once
// Behaviour templates: named script objects that describe one kind of
// behaviour (its fields with their defaults) and make instances of it.
#include "core/tVector.h"
#include "sim/simObject.h"

class BehaviorInstance;

struct BehaviorFieldEntry
{
   StringTableEntry name;
   /// Owned by the template; null when none was given.
   char* description;
   StringTableEntry type;
   StringTableEntry userData;
   StringTableEntry defaultValue;
};

class BehaviorTemplate : public SimObject
{
 public:
   typedef SimObject Parent;

   BehaviorTemplate();
   ~BehaviorTemplate() override;

   bool onAdd() override;
   void onRemove() override;

   /// Creates, fills and registers an instance; null when it cannot be registered.
   virtual BehaviorInstance* createInstance();
   /// Gives each behaviour field of the instance its default value.
   virtual bool setupInstanceFields(BehaviorInstance* instance);
   /// The steps of `createInstance` after construction: fills the new
   /// instance, registers it and places it in the root group until an owner
   /// takes it; deletes it and gives null when it cannot be registered.
   BehaviorInstance* registerInstance(BehaviorInstance* instance);

   /// Adds a field unless one of that name (in any case) exists.
   void addBehaviorField(const char* fieldName, const char* description, const char* type,
                         const char* defaultValue = nullptr, const char* userData = nullptr);
   U32 getBehaviorFieldCount() const { return mFields.size(); }
   const BehaviorFieldEntry* getBehaviorField(U32 index) const
   {
      return index < mFields.size() ? &mFields[index] : nullptr;
   }

   StringTableEntry getFriendlyName() const { return mFriendlyName; }
   const char* getDescription() const { return mDescription ? mDescription : ""; }
   StringTableEntry getBehaviorType() const { return mBehaviorType; }

   /// A description, or a description file's contents: a text naming a file
   /// of the game's folders is replaced by that file; null stays null. The
   /// result is a heap copy for the caller to free.
   static char* loadDescription(const char* text);

   static void declareFields();
   DECLARE_CONOBJECT(BehaviorTemplate);

 protected:
   StringTableEntry mFriendlyName;
   char* mDescription;
   StringTableEntry mBehaviorType;
   Vector<BehaviorFieldEntry> mFields;

 private:
   static bool setDescription(void* object, const char* data);
   static const char* getDescriptionField(void* object, const char* data);
};
