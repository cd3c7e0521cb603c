/*
 * Checks how components publish interfaces, own their parts, write themselves as text and pass
 * script calls on. Two helpers turn engine results into comparable values: query copies a cache
 * search into a vector, and textForm writes an object into memory. PublishingComponent supplies an
 * interface that reaches the root's cache while the root registers, so its settings must be made
 * before addToSim. A root made with new goes through deleteFromSim once registered, while one
 * whose registration failed is deleted directly.
 */
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "core/memStream.h"
#include "sim/dynamicConsoleMethodComponent.h"
#include "harness/simTestEnvironment.h"

using simtest::sawLine;
using simtest::SimFixture;

// A component that publishes one interface and may refuse to register.
class PublishingComponent : public SimComponent
{
 public:
   typedef SimComponent Parent;
   // Held by value, so the interface ends with its component and its address must not be used
   // after that.
   ComponentInterface iface;
   const char* type = "example";
   const char* name = "isfortytwo";
   bool refuse = false;
   void registerInterfaces(SimComponent* owner) override
   {
      // The interface is filed with the component being registered, but under this as its owner.
      // That is why a part's interface is found through the root and still reports the part from
      // getOwner.
      owner->registerInterfaceWithOwners(type, name, this, &iface);
   }
   // With refuse set, the && stops before the parent class is asked, and the false result fails
   // the registration of the whole root.
   bool onComponentRegister(SimComponent* owner) override { return !refuse && Parent::onComponentRegister(owner); }
   DECLARE_CONOBJECT(PublishingComponent);
};
IMPLEMENT_CONOBJECT(PublishingComponent);

namespace
{
// Null type, name or owner leaves that filter open, and notOwner turns the owner filter round. The
// result keeps the cache's order, so comparing two vectors checks the order as well as the
// content.
std::vector<ComponentInterface*> query(ComponentInterfaceCache& cache, const char* type, const char* name,
                                       const SimComponent* owner = nullptr, bool notOwner = false)
{
   ComponentInterfaceList list;
   cache.enumerate(&list, type, name, owner, notOwner);
   return std::vector<ComponentInterface*>(list.begin(), list.end());
}

std::string textForm(SimObject* object)
{
   // The buffer holds 16384 bytes. The string is cut at the stream position, so the text needs no
   // terminating zero.
   std::vector<char> buffer(1 << 14);
   MemStream stream(U32(buffer.size()), buffer.data());
   object->write(stream, 0, 0);
   return std::string(buffer.data(), stream.getPosition());
}
} // namespace

TEST_F(SimFixture, InterfaceQueriesMatchOwnerTypeAndNamePatterns)
{
   SimComponent x, y;
   ComponentInterface a, b, c;
   ComponentInterfaceCache cache;
   ASSERT_TRUE(cache.add("example", "isfortytwo", &x, &a));
   ASSERT_TRUE(cache.add("example", "other", &y, &b));
   // This entry has no type. It is found by name or by owner, but not through a type pattern.
   ASSERT_TRUE(cache.add(nullptr, "behaviors", &x, &c));

   typedef std::vector<ComponentInterface*> Found;
   struct Case
   {
      const char* type;
      const char* name;
      const SimComponent* owner;
      bool notOwner;
      Found expected;
   } cases[] = {
       {nullptr, nullptr, nullptr, false, {&a, &b, &c}}, // everything, in registration order
       {nullptr, nullptr, &x, false, {&a, &c}},
       {nullptr, nullptr, &x, true, {&b}},
       {"ex*", nullptr, nullptr, false, {&a, &b}}, // an entry without type never matches a type pattern
       {"EXAMPLE", "is*", nullptr, false, {&a}},   // patterns ignore case
       {nullptr, "behaviors", &y, false, {}},
   };
   // Order counts in the comparison: the entries were added as a, b, c, so a query for x must give
   // a before c.
   for (const Case& test : cases)
      EXPECT_EQ(query(cache, test.type, test.name, test.owner, test.notOwner), test.expected)
          << (test.type ? test.type : "-") << " " << (test.name ? test.name : "-");

   // The new entry's type and name are the patterns of the duplicate test.
   ComponentInterface d;
   // The null type leaves the type open, and "behaviors" on x finds c, so d is refused.
   EXPECT_FALSE(cache.add(nullptr, "behaviors", &x, &d));
   // As a pattern, "is*" matches the "isfortytwo" already filed for x. The same pair is accepted
   // for y on the next line, because y has only "other".
   EXPECT_FALSE(cache.add("example", "is*", &x, &d));
   EXPECT_TRUE(cache.add("example", "is*", &y, &d));
   // The duplicate test is one-sided. With "is*" filed first, the new name "isfortytwo" is the
   // pattern, and it does not match the text "is*", so both entries stay.
   ComponentInterfaceCache other;
   ASSERT_TRUE(other.add("example", "is*", &x, &d));
   EXPECT_TRUE(other.add("example", "isfortytwo", &x, &a));
}

TEST_F(SimFixture, AnInterfaceLeavesEveryCacheWhenItGoes)
{
   SimComponent owner;
   // Allocated on the heap so that the test can end the interface while the first cache still
   // lists it.
   auto* iface = new ComponentInterface;
   ComponentInterfaceCache first;
   {
      // This cache ends at the closing brace while the interface lives on. The interface must drop
      // its link to it, or the later delete would reach a cache that is gone.
      ComponentInterfaceCache second;
      ASSERT_TRUE(first.add("t", "n", &owner, iface));
      ASSERT_TRUE(second.add("t", "n", &owner, iface));
      ASSERT_TRUE(first.add("t", "m", &owner, iface));
   }
   // One interface may be filed under several names: "n" and "m" make two entries, and deleting
   // the interface must remove both.
   EXPECT_EQ(first.getEntryCount(), 2u);
   delete iface;
   EXPECT_EQ(first.getEntryCount(), 0u);
   EXPECT_TRUE(query(first, nullptr, nullptr).empty());
}

TEST_F(SimFixture, RegistrationLinksEveryPartToTheRootAndPublishesItsInterfaces)
{
   auto* root = new SimComponent;
   auto* child = new PublishingComponent;
   auto* grandchild = new PublishingComponent;
   // The name is read during registration, so it has to change before addToSim. It lets the lookup
   // of "second" below tell the two parts apart.
   grandchild->name = "second";
   // Until the root registers, a part's owner is the component it was added to. Registration then
   // makes the root the owner at both levels.
   ASSERT_TRUE(child->addComponent(grandchild));
   ASSERT_TRUE(root->addComponent(child));
   EXPECT_EQ(grandchild->getOwner(), child);

   ASSERT_TRUE(root->addToSim());
   EXPECT_EQ(child->getOwner(), root);
   EXPECT_EQ(grandchild->getOwner(), root);
   ComponentInterfaceList list;
   // Null patterns ask for everything. The child comes before the grandchild because the outer
   // part publishes first.
   ASSERT_TRUE(root->getInterfaces(&list, nullptr, nullptr));
   EXPECT_EQ(std::vector<ComponentInterface*>(list.begin(), list.end()),
             (std::vector<ComponentInterface*>{&child->iface, &grandchild->iface}));
   EXPECT_EQ(root->getInterface<ComponentInterface>("example", "second"), &grandchild->iface);
   EXPECT_EQ(grandchild->iface.getOwner(), grandchild);
   EXPECT_TRUE(grandchild->iface.isValid());

   // Removing the root deletes the parts it never registered.
   SimObjectPtr<SimObject> childLeft(child), grandchildLeft(grandchild);
   // After this call root, child and grandchild are dangling. The two SimObjectPtr watchers become
   // null when their targets are deleted, so only they may be read.
   root->deleteFromSim();
   EXPECT_TRUE(childLeft.isNull());
   EXPECT_TRUE(grandchildLeft.isNull());
}

TEST_F(SimFixture, APartThatRefusesToRegisterFailsTheRoot)
{
   auto* root = new SimComponent;
   auto* child = new PublishingComponent;
   child->refuse = true;
   root->addComponent(child);
   SimObjectPtr<SimObject> childLeft(child);
   EXPECT_FALSE(root->addToSim());
   EXPECT_TRUE(childLeft.isNull());
   // The failed registration has deleted the child but left the root to its creator, so the test
   // must free it here.
   delete root;
}

TEST_F(SimFixture, RemovalDeletesRegisteredAndUnregisteredChildren)
{
   auto* root = new SimComponent;
   ASSERT_TRUE(root->addToSim());
   auto* registered = new SimComponent;
   ASSERT_TRUE(registered->addToSim());
   auto* plain = new SimComponent;
   root->addComponent(registered);
   root->addComponent(plain);
   // The id is saved first because the pointer cannot be read after the deletion. The unregistered
   // part cannot be looked up by id, so a SimObjectPtr watches it instead.
   SimObjectId registeredId = registered->getId();
   SimObjectPtr<SimObject> plainLeft(plain);
   root->deleteFromSim();
   EXPECT_EQ(Sim::lookupObjectById(registeredId), nullptr);
   EXPECT_TRUE(plainLeft.isNull());
}

TEST_F(SimFixture, AChildDeletedElsewhereLeavesItsParentAndTheCaches)
{
   auto* root = new SimComponent;
   auto* child = new PublishingComponent;
   ASSERT_TRUE(child->addToSim());
   root->addComponent(child);
   ASSERT_TRUE(root->addToSim());
   ASSERT_EQ(root->getComponentCount(), 1u);
   // With a null list the call collects nothing and only tells whether some interface matches.
   ASSERT_TRUE(root->getInterfaces(nullptr, nullptr, nullptr));

   child->deleteFromSim();
   EXPECT_EQ(root->getComponentCount(), 0u);
   // The child's interface was the only one published, so the query turns false once the child is
   // gone.
   EXPECT_FALSE(root->getInterfaces(nullptr, nullptr, nullptr));
   root->deleteFromSim();
}

TEST_F(SimFixture, AComponentCannotContainItself)
{
   SimComponent outer, inner, innermost;
   ASSERT_TRUE(outer.addComponent(&inner));
   ASSERT_TRUE(inner.addComponent(&innermost));
   EXPECT_TRUE(outer.addComponent(&inner)); // already there: true, nothing added
   EXPECT_EQ(outer.getComponentCount(), 1u);

   EXPECT_FALSE(outer.addComponent(&outer));
   // The check looks through all levels: outer holds inner and inner holds innermost, so adding
   // outer here would close a ring of three.
   EXPECT_FALSE(innermost.addComponent(&outer));
   EXPECT_TRUE(sawLine("it would contain itself"));
   EXPECT_EQ(innermost.getComponentCount(), 0u);
   // These components are locals, so the lists are emptied before scope ends and none of them is
   // destroyed while it still lists another.
   inner.clearComponentList();
   outer.clearComponentList();
}

TEST_F(SimFixture, AComponentIsWrittenWithItsChildrenNestedBelowTheNote)
{
   auto* root = new SimComponent;
   root->assignName("Root");
   root->addComponent(new SimComponent);
   root->addComponent(new SimComponent);
   // Gives the root "0" where its children write "1", which shows that the flag is written per
   // component and not passed down.
   root->setEnabled(false);
   // Each nesting level adds three spaces, and lines end in CR LF. The children have no name, so
   // their brackets stay empty.
   const std::string child = "   new SimComponent() {\r\n"
                             "      Enabled = \"1\";\r\n"
                             "      canSaveDynamicFields = \"1\";\r\n"
                             "   };\r\n";
   EXPECT_EQ(textForm(root), "new SimComponent(Root) {\r\n"
                             "   Enabled = \"0\";\r\n"
                             "   canSaveDynamicFields = \"1\";\r\n"
                             "\r\n"
                             "   // Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or "
                             "SimSet.\r\n" +
                                 child + child + "};\r\n");
   // Writing needs no registration. The root is registered only now, so that deleteFromSim can
   // take it and both children away.
   ASSERT_TRUE(root->addToSim());
   root->deleteFromSim();
}

TEST_F(SimFixture, ScriptRoutesMethodsToEnabledChildrenLastFirst)
{
   // Each ping appends its letter and argument to $order, so the string shows who ran and in what
   // order. Whole has its own ping, while Hollow relies on its parts. PartA and PartB belong to
   // both.
   Con::evaluate("function order(%t) { $order = $order @ %t; }"
                 "function PartA::ping(%this, %x) { order(\"A\" @ %x); }"
                 "function PartB::ping(%this, %x) { order(\"B\" @ %x); }"
                 "function PartC::ping(%this, %x) { order(\"C\" @ %x); }"
                 "function Whole::ping(%this, %x) { order(\"W\" @ %x); return \"own\"; }"
                 "new DynamicConsoleMethodComponent(PartA); new DynamicConsoleMethodComponent(PartB);"
                 "new DynamicConsoleMethodComponent(PartC);"
                 "new DynamicConsoleMethodComponent(Whole, PartA, PartB, PartC);"
                 "new DynamicConsoleMethodComponent(Hollow, PartA, PartB);");
   struct Case
   {
      const char* script;
      const char* order;
      const char* result;
   } cases[] = {
       // Engine road (a call by name): enabled children last to first, then the object.
       {"return Whole.call(ping, 1);", "C1B1A1W1", "own"},
       {"PartB.setEnabled(false); Whole.callMethod(ping, 2); PartB.setEnabled(true);", "C2A2W2", ""},
       // Script road: the object has the method, so nothing is forwarded.
       {"return Whole.ping(3);", "W3", "own"},
       // Only its children have it: they run, and no unknown-command warning.
       {"return Hollow.ping(4);", "B4A4", ""},
       {"Hollow.callMethod(ping);", "BA", ""},
   };
   for (const Case& test : cases)
   {
      // Both records are reset for each case, or the calls and warnings of one case would count in
      // the next. The second case enables PartB again for the same reason: Hollow needs it later.
      Con::setVariable("$order", "");
      simtest::lines().clear();
      // The script has to run before $order is read. For the first case the parts run as C1, B1,
      // A1, then Whole adds W1, and its "own" is the result.
      EXPECT_STREQ(Con::evaluate(test.script), test.result) << test.script;
      EXPECT_STREQ(Con::getVariable("$order"), test.order) << test.script;
      EXPECT_FALSE(sawLine("Unknown command")) << test.script;
   }
   Con::evaluate("Hollow.delete(); Whole.delete();");
}
