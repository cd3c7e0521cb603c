#pragma once
// Behaviour instances: one attachment of a behaviour template to one owner.
// An instance runs in the script namespace named after its template.
#include "sim/simObject.h"

class BehaviorComponent;
class BehaviorTemplate;
/// The 2D scene's record of one collision (defined by the scene).
struct z2dCollisionStatus;

class BehaviorInstance : public SimObject
{
 public:
   typedef SimObject Parent;

   explicit BehaviorInstance(BehaviorTemplate* fromTemplate = nullptr);

   bool onAdd() override;
   void onRemove() override;

   /// Writes the template name, then tab, name, tab, value for each behaviour
   /// field whose value differs from its default. Values are escaped so that
   /// the saved text reads back the same.
   virtual void writeBehavior(Stream& stream, U32 tabStop, U32 writeFlags);
   /// Native collision handling; false lets the owner raise the script callback.
   virtual bool handleCollision(z2dCollisionStatus* collision);
   virtual bool handleCollisionReceive(z2dCollisionStatus* collision);

   BehaviorTemplate* getTemplate() const;
   void setTemplate(BehaviorTemplate* fromTemplate);
   /// The object name of the template; null without one.
   StringTableEntry getTemplateName() const;
   BehaviorComponent* getBehaviorOwner() const;
   void setBehaviorOwner(BehaviorComponent* owner);
   /// An instance that no owner holds (never attached, or detached and kept)
   /// belongs to the root group, like an object made by script, so that it
   /// goes at shut-down; while an owner holds it, the owner deletes it. A
   /// group other than the root group that script placed it in is kept.
   void setHeldByOwner(bool held);

   bool wantsCollisionCallback() const { return mWantsCollisionCallback; }
   bool wantsCollisionReceiveCallback() const { return mWantsCollisionReceiveCallback; }

   static void declareFields();
   DECLARE_CONOBJECT(BehaviorInstance);

 protected:
   /// Both links are cleared when the object they name is deleted.
   SimObjectPtr<BehaviorTemplate> mTemplate;
   SimObjectPtr<BehaviorComponent> mOwner;
   bool mWantsCollisionCallback;
   bool mWantsCollisionReceiveCallback;

 private:
   static bool setTemplateField(void* object, const char* data);
   static bool setOwnerField(void* object, const char* data);
};
