#pragma once
// A forwarding component that carries behaviour instances: script methods
// called on it run on its behaviours first, and it saves its behaviours as
// "_behavior%d" fields and reads them back when it is registered.
#include "core/stringBuffer.h"
#include "sim/dynamicConsoleMethodComponent.h"
#include "sim/simSet.h"

class BehaviorComponent;
class BehaviorInstance;

/// The interface a behaviour component publishes as "behaviors"; every
/// operation forwards to the component that published it.
class BehaviorInterface : public ComponentInterface
{
 public:
   virtual bool addBehavior(BehaviorInstance* instance);
   virtual bool removeBehavior(BehaviorInstance* instance);
   virtual SimSet* getBehaviorSet();
   virtual BehaviorInstance* getBehaviorByIndex(S32 index);
   virtual BehaviorInstance* getBehavior(StringTableEntry templateName);
   virtual void clearBehaviors();
   virtual bool reOrder(BehaviorInstance* instance, U32 index);
   virtual S32 getBehaviorCount();
   /// The behaviours and enabled children, not the component itself.
   virtual const char* callMethodArgList(S32 argc, const char** argv);

 private:
   BehaviorComponent* component() const;
};

class BehaviorComponent : public DynamicConsoleMethodComponent
{
 public:
   typedef DynamicConsoleMethodComponent Parent;

   BehaviorComponent();
   ~BehaviorComponent() override;

   bool onAdd() override;
   void onRemove() override;
   void write(Stream& stream, U32 tabStop, U32 writeFlags) override;
   bool routesConsoleMethod(const char* methodName, S32& routing) override;
   void registerInterfaces(SimComponent* owner) override;
   const char* callMethodArgList(S32 argc, const char** argv, bool callThis = true) override;

   // Behaviour operations, in their slot order.
   /// Reads and consumes the "_behavior%d" fields.
   virtual void addBehaviors();
   /// True when a subclass calls addBehaviors itself, after its own set-up.
   virtual bool deferAddBehaviors();
   virtual bool addBehavior(BehaviorInstance* instance, bool recordName = true);
   virtual bool removeBehavior(BehaviorInstance* instance, bool deleteInstance = true);
   virtual SimSet* getBehaviorSet();
   virtual BehaviorInstance* getBehaviorByIndex(S32 index);
   virtual BehaviorInstance* getBehavior(StringTableEntry templateName);
   virtual void clearBehaviors();
   virtual bool reOrder(BehaviorInstance* instance, U32 index);
   virtual S32 getBehaviorCount();

   /// The template names recorded, each followed by one blank (a console return buffer).
   const char* getRealBehaviorList();
   /// Calls a method without arguments on the behaviours: with a non-empty
   /// include list those of its templates, else those of no template of a
   /// non-empty exclude list, else all of them.
   void callOnBehaviors(const char* methodName, const Vector<StringTableEntry>* includeList = nullptr,
                        const Vector<StringTableEntry>* excludeList = nullptr);
   bool isInBehaviorCall() const { return mInBehaviorCall; }

   DECLARE_CONOBJECT(BehaviorComponent);

 protected:
   SimSet mBehaviors;
   BehaviorInterface mBehaviorInterface;
   bool mInBehaviorCall;
   StringBuffer mBehaviorNames;

 private:
   void cutRecordedName(StringTableEntry templateName);
};
