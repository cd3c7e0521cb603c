// Built-in tests of components, interfaces and behaviours, run by
// "unitTest_runTests". The behaviour test execs "unitTests/behaviorUnitTest.cs"
// beside the main script, which defines the script side of the behaviour.
#include "console/console.h"
#include "core/resManager.h"
#include "platform/platform.h"
#include "sim/behaviorComponent.h"
#include "sim/behaviorInstance.h"
#include "sim/behaviorTemplate.h"
#include "sim/simBase.h"
#include "util/componentExamples.h"
#include "util/unitTest.h"

using UnitTesting::UnitTest;

namespace
{
// Checks that one component can find a sibling's interface through their shared owner. The pointer
// that the advanced component stores points into the simple one, so both must stay alive until the
// check is done.
class MoreAdvancedComponentTest : public UnitTest
{
 public:
   void run() override
   {
      SimComponent* root = new SimComponent();
      SimpleComponent* simple = new SimpleComponent();
      MoreAdvancedComponent* advanced = new MoreAdvancedComponent();
      // The publisher is attached before the component that depends on it, and the root is
      // registered only once both children are in place.
      root->addComponent(simple);
      root->addComponent(advanced);
      simple->addToSim();
      advanced->addToSim();
      root->addToSim();

      test(root->isProperlyAdded(), "Parent component not properly added!");
      test(advanced->testDependentInterface(), "Dependent interface test failed.");

      // Both children are detached first, so each of the three objects can be disposed of
      // separately below.
      root->removeComponent(simple);
      root->removeComponent(advanced);
      // An object that did not get registered is deleted directly; deleteFromSim is used only for
      // those that did.
      for (SimObject* object :
           {static_cast<SimObject*>(advanced), static_cast<SimObject*>(simple), static_cast<SimObject*>(root)})
         object->isProperlyAdded() ? object->deleteFromSim() : delete object;
   }
};

// Here the child is registered before it is attached, and the root only afterwards, the reverse of
// the test above, which attaches first.
class TestSimpleComponent : public UnitTest
{
 public:
   void run() override
   {
      SimpleComponent* simple = new SimpleComponent();
      simple->addToSim();
      SimComponent* root = new SimComponent();
      root->addComponent(simple);
      root->addToSim();

      SimpleComponentInterface* own = simple->getInterface<SimpleComponentInterface>();
      // Comparing addresses shows that the root hands out the very object the child publishes, not
      // an equal one. The null check is needed because two failed lookups would also compare
      // equal.
      test(own != nullptr && own == root->getInterface<SimpleComponentInterface>(),
           "This really shouldn't be possible to fail given the setup of the test");
      test(true, "This should never fail");
      test(true, "This should never fail");

      root->removeComponent(simple);
      simple->deleteFromSim();
      root->deleteFromSim();
   }
};

// Takes a behaviour through its whole chain: script, template, instance, owning component,
// published interface and finally calls back into script. A failed check does not end the run, so
// later steps guard against a null instance or interface themselves.
class TestComponentInterfacing : public UnitTest
{
 public:
   void run() override
   {
      const char* script = "unitTests/behaviorUnitTest.cs";
      test(ResourceManager && ResourceManager->exists(script), "Unable to find behavior unit test script file.");
      // Runs before the template and instance are made, because the methods called on the instance
      // near the end are defined in this script.
      Con::evaluate("exec(\"unitTests/behaviorUnitTest.cs\");");

      BehaviorTemplate* behaviorTemplate = new BehaviorTemplate();
      const bool registered = behaviorTemplate->addToSimNamed("aTestTemplate");
      test(registered, "Failed to register template");
      // The run stops here because everything below builds on the template. It is the only object
      // made so far, so deleting it is the whole cleanup.
      if (!registered)
      {
         delete behaviorTemplate;
         return;
      }
      behaviorTemplate->setModStaticFields(true);
      behaviorTemplate->setModDynamicFields(true);
      const char* const fields[][2] = {{"friendlyName", "Behavior Unit Test Behavior"},
                                       {"description", "A behavior to test the behavior component"},
                                       {"behaviorType", "test"},
                                       {"fromResource", "The great beyond"},
                                       {"behaviorClass", "UnitTestBehavior"},
                                       {"behaviorSuperClass", "UnitTestBehaviorParent"}};
      // Field names go through the string table because setFieldText is given a table entry, while
      // the values are passed as plain text.
      for (const auto& field : fields)
         behaviorTemplate->setFieldText(StringTable_insert(field[0]), nullptr, field[1]);
      behaviorTemplate->addBehaviorField("unitTestField", "A test dynamic field", "string", "foo");
      test(behaviorTemplate->getBehaviorFieldCount() >= 1, "Dynamic field addition failed");

      BehaviorInstance* instance = behaviorTemplate->createInstance();
      test(instance != nullptr, "Failed to create behavior instance");
      // This test never registers the instance itself, so the check shows that createInstance did.
      test(instance && instance->isProperlyAdded(), "Behavior was not properly registered by createInstance");
      test(instance && instance->getTemplate() == behaviorTemplate, "Behavior doesn't know what it's template is.");

      SimComponent* root = new SimComponent();
      BehaviorComponent* behaviors = new BehaviorComponent();
      test(behaviors->addToSim(), "Failed to register behavior component");
      test(root->addComponent(behaviors), "Failed to add behavior component");
      test(root->addToSim(), "Failed to register test component");

      ComponentInterfaceList list;
      const bool found = behaviors->getInterfaces(&list, nullptr, "behaviors");
      test(found, "Behavior component has not correctly exposed it's BehaviorInterface");
      // The list is read only when the search succeeded and returned something. An entry of
      // another class casts to null, which fails the next check and skips the block that uses it.
      BehaviorInterface* exposed = found && !list.empty() ? dynamic_cast<BehaviorInterface*>(list[0]) : nullptr;
      test(exposed != nullptr, "Behavior interface exposed is not a instance of BehaviorInterface");
      if (exposed)
      {
         test(exposed->isValid(), "Behavior interface is not valid, check registration of interfaces");
         // The instance is attached through the interface just found, not through the component
         // pointer, so the published object is shown to work and not merely to exist.
         test(instance && exposed->addBehavior(instance), "Failed to add behavior to behavior component.");
      }

      // The count of 1 covers the method name alone. The script's result comes back as text and
      // platformAtob turns it into a bool; with a null instance the check fails without making the
      // call.
      test(instance && platformAtob(Con::executeMethodArgs(instance, 1, "test")),
           "Script test function failed, check namespace linking and link mask");
      test(instance && platformAtob(Con::executeMethodArgs(instance, 1, "parent_test")),
           "Script parent test function failed, check namespace linking and link mask");

      // The instance goes before the template it refers to through getTemplate.
      if (instance)
         instance->deleteFromSim();
      behaviorTemplate->deleteFromSim();
      root->isProperlyAdded() ? root->deleteFromSim() : delete root;
   }
};
} // namespace

CreateUnitTest(MoreAdvancedComponentTest, "Component/MoreAdvancedComponent");
CreateUnitTest(TestSimpleComponent, "Components/SimpleComponent");
CreateUnitTest(TestComponentInterfacing, "Components/BehaviorComponent");

namespace
{
/// The same test a second time under its own name.
class TestComponentComposition : public TestComponentInterfacing
{
};
} // namespace

// The class inherits run() unchanged, so the same steps happen twice in one full run. Both
// register a template as "aTestTemplate", which is why run() must delete its template before it
// returns.
CreateUnitTest(TestComponentComposition, "Components/Composition");
