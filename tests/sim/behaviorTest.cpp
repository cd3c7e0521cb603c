/*
 * Tests script behaviours end to end: templates define fields with defaults, instances made from
 * them hold values, and a component owns the instances in order and forwards calls to them. The
 * fixture builds the Mover and Spinner templates by script before each test and deletes them by
 * name afterwards. A typical test makes instances with createInstance, attaches them to a
 * component, acts through C++ or script, and compares results. Results come back as return values,
 * as script globals such as $ticks, or as console lines found by sawLine. Several tests follow the
 * saved form, where a behaviour is tab-separated text in a numbered _behavior field that is read
 * again when the script runs.
 */
#include <fstream>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "harness/testEnvironment.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"
#include "sim/behaviorComponent.h"
#include "sim/behaviorInstance.h"
#include "sim/behaviorTemplate.h"
#include "harness/simTestEnvironment.h"

using simtest::sawLine;

namespace
{
// Returns what write puts out for the object, as script text that Con::evaluate can run. The
// length comes from the stream position, since nothing here ends the buffer with a null. The
// buffer is 16384 bytes, so the object's whole text has to fit in that.
std::string textForm(SimObject* object)
{
   std::vector<char> buffer(1 << 14);
   MemStream stream(U32(buffer.size()), buffer.data());
   object->write(stream, 0, 0);
   return std::string(buffer.data(), stream.getPosition());
}

// Unlike textForm, this captures a single behaviour's own text, without the object and the
// numbered field around it. The result is empty when the instance writes nothing, as happens once
// its template is gone.
std::string behaviorText(BehaviorInstance* instance)
{
   std::vector<char> buffer(1 << 12);
   MemStream stream(U32(buffer.size()), buffer.data());
   instance->writeBehavior(stream, 0, 0);
   return std::string(buffer.data(), stream.getPosition());
}

class BehaviorTest : public simtest::SimFixture
{
 protected:
   void SetUp() override
   {
      // The base set-up comes first and the base tear-down last, so that the scripts in between
      // run while the base environment is up.
      SimFixture::SetUp();
      // A template with three fields, and its script methods.
      Con::evaluate("new BehaviorTemplate(Mover);"
                    "Mover.addBehaviorField(speed, \"how fast\", float, 1);"
                    "Mover.addBehaviorField(color, \"\", string, red, \"user\");"
                    "Mover.addBehaviorField(label, \"\", string);"
                    "new BehaviorTemplate(Spinner);"
                    "Spinner.addBehaviorField(rate, \"\", float, 2);");
      // The pointer is looked up anew for each test and does not own the template. The lookup is
      // by name, so it also proves that the script above ran.
      mover = dynamic_cast<BehaviorTemplate*>(Sim::lookupObject("Mover"));
      ASSERT_NE(mover, nullptr);
   }
   void TearDown() override
   {
      // Deletes by name, so both names must exist when a test ends. A test that shuts the
      // simulation down has to create them again.
      Con::evaluate("Mover.delete(); Spinner.delete();");
      SimFixture::TearDown();
   }

   // Returns a registered component with no name and no behaviours. The test that asks for it must
   // also see to its deletion.
   BehaviorComponent* newComponent()
   {
      auto* component = new BehaviorComponent;
      EXPECT_TRUE(component->addToSim());
      return component;
   }

   BehaviorTemplate* mover = nullptr;
};
} // namespace

TEST_F(BehaviorTest, TemplatesKeepTheirFieldsAndJoinTheBehaviorSet)
{
   EXPECT_EQ(mover->getBehaviorFieldCount(), 3u);
   // Field names are compared without regard to case, so SPEED counts as the existing speed. The
   // count stays at 3 and the first definition wins: field 0 still reads as a float with default
   // 1, not an int with 9. Field 2 has no default, so its text ends in a tab with nothing after
   // it, and index 3, one past the end, gives an empty string.
   Con::evaluate("Mover.addBehaviorField(SPEED, \"again\", int, 9);");
   EXPECT_EQ(mover->getBehaviorFieldCount(), 3u);
   EXPECT_STREQ(Con::evaluate("return Mover.getBehaviorField(0);"), "speed\tfloat\t1");
   EXPECT_STREQ(Con::evaluate("return Mover.getBehaviorField(2);"), "label\tstring\t");
   EXPECT_STREQ(Con::evaluate("return Mover.getBehaviorField(3);"), "");
   EXPECT_STREQ(Con::evaluate("return Mover.getBehaviorFieldUserData(1);"), "user");
   EXPECT_STREQ(Con::evaluate("return Mover.getBehaviorFieldDescription(0);"), "how fast");
   EXPECT_STREQ(Con::evaluate("return BehaviorSet.isMember(Mover);"), "1");

   // An instance has the defaults and runs in the template's namespace.
   Con::evaluate("function Mover::whoAmI(%this) { return \"mover \" @ %this.getTemplateName(); }");
   // $i is a script global, so the later evaluate calls can go on using the same instance.
   EXPECT_STREQ(Con::evaluate("$i = Mover.createInstance(); return $i.speed SPC $i.color;"), "1 red");
   EXPECT_STREQ(Con::evaluate("return $i.whoAmI();"), "mover Mover");
   // Template methods refuse an instance rather than treat it as a template.
   EXPECT_STREQ(Con::evaluate("return $i.createInstance();"), "0");
   EXPECT_TRUE(sawLine("is not a behavior template"));
   Con::evaluate("$i.delete();");

   // One made without a template keeps the methods of its class.
   EXPECT_STREQ(
       Con::evaluate("$i = new BehaviorInstance(); return $i.isMethod(getTemplateName) @ $i.getTemplateName();"), "1");
   Con::evaluate("$i.delete();");
   // $i still holds the id of the deleted object, so this checks that the id no longer resolves.
   EXPECT_STREQ(Con::evaluate("return isObject($i);"), "0");
}

// The saved text is the template name, then a tab, field name, tab and value for a changed field.
// Values are escaped twice, because the text is itself placed inside a quoted script string: a
// quote first becomes \" and then \\\", and a tab first becomes \t and then \\t. The tabs between
// the parts stay real tabs, which is how a reader tells them from tabs in a value.
TEST_F(BehaviorTest, WrittenBehaviorsHoldChangedFieldsEscaped)
{
   struct Case
   {
      const char* field;
      const char* value;
      const char* written;
   } cases[] = {
       {"speed", "5", "Mover\tspeed\t5"},
       {"speed", "1", "Mover"},         // the default is left out
       {"color", "", "Mover\tcolor\t"}, // an empty value stays empty
       {"label", "say \"hi\"", "Mover\tlabel\tsay \\\\\\\"hi\\\\\\\""},
       {"label", "a\tb", "Mover\tlabel\ta\\\\tb"}, // no tab of a value survives as a separator
   };
   for (const Case& test : cases)
   {
      // A fresh instance for each case keeps a field changed by one row from showing up in the
      // next row's text.
      BehaviorInstance* instance = mover->createInstance();
      ASSERT_NE(instance, nullptr);
      instance->setFieldText(StringTable_insert(test.field), nullptr, test.value);
      EXPECT_EQ(behaviorText(instance), test.written) << test.field << "=" << test.value;
      instance->deleteFromSim();
   }
}

TEST_F(BehaviorTest, SavedBehaviorsRunBackIntoTheSameInstancesAndValues)
{
   BehaviorComponent* component = newComponent();
   component->assignName("Saved");
   // Each value would be damaged if a layer of escaping were missed or undone once too often. The
   // last one holds a real backslash followed by the letter t, which must not come back as a tab.
   const char* tricky[] = {"plain", "", "say \"hi\"", "tab\there", "line\nbreak", "back\\slash\\t"};
   for (const char* value : tricky)
   {
      BehaviorInstance* instance = mover->createInstance();
      instance->setFieldText(StringTable_insert("label"), nullptr, value);
      // The default of color is red, so an empty value has to be written out. If it were dropped
      // as empty, the restored instance would show red again.
      instance->setFieldText(StringTable_insert("color"), nullptr, "");
      component->addBehavior(instance, true);
   }
   // The seventh behaviour, at index 6, has no changed field and is saved as its template name
   // alone.
   component->addBehavior(dynamic_cast<BehaviorTemplate*>(Sim::lookupObject("Spinner"))->createInstance(), true);
   std::string saved = textForm(component);
   // The original must be gone before the text runs, so that the name Saved can only find the
   // restored component.
   component->deleteFromSim();

   Con::evaluate(saved.c_str(), false, "saved.cs");
   auto* restored = dynamic_cast<BehaviorComponent*>(Sim::lookupObject("Saved"));
   ASSERT_NE(restored, nullptr) << saved;
   // An assertion that stops the test, because the loop below uses the indexed instances without
   // checking for null.
   ASSERT_EQ(restored->getBehaviorCount(), 7);
   for (U32 i = 0; i < 6; i++)
   {
      BehaviorInstance* instance = restored->getBehaviorByIndex(S32(i));
      EXPECT_EQ(instance->getTemplate(), mover);
      EXPECT_STREQ(instance->getFieldText(StringTable_insert("label"), nullptr), tricky[i]) << saved;
      EXPECT_STREQ(instance->getFieldText(StringTable_insert("color"), nullptr), "");
      // speed was never changed and so was not saved; the 1 comes from the template's default.
      EXPECT_STREQ(instance->getFieldText(StringTable_insert("speed"), nullptr), "1");
   }
   EXPECT_STREQ(restored->getBehaviorByIndex(6)->getTemplateName(), "Spinner");
   // The numbered fields only carry the text until it is read. Each one used is emptied, here
   // checked for the first and the last.
   EXPECT_STREQ(restored->getFieldText(StringTable_insert("_behavior0"), nullptr), "");
   EXPECT_STREQ(restored->getFieldText(StringTable_insert("_behavior6"), nullptr), "");
   restored->deleteFromSim();
}

TEST_F(BehaviorTest, ReadingStopsAtTheFirstEmptyFieldAndReportsMissingTemplates)
{
   // Loaded names an unknown template first, which is skipped without ending the read, so Mover
   // with speed 7 becomes behaviour 0 of 1. Gap has no _behavior0, so reading ends at once and
   // _behavior1 keeps its text. Told has a script method under its own name that receives the
   // missing template's name.
   Con::evaluate(
       "new BehaviorComponent(Loaded) { _behavior0 = \"Gone\\tspeed\\t3\"; _behavior1 = \"Mover\\tspeed\\t7\"; };"
       "new BehaviorComponent(Gap) { _behavior1 = \"Mover\"; };"
       "function Told::onBehaviorMissing(%this, %name) { $missing = %name; }"
       "new BehaviorComponent(Told) { _behavior0 = \"Absent\"; };");
   EXPECT_STREQ(Con::evaluate("return Loaded.getBehaviorCount() SPC Loaded.getBehaviorByIndex(0).speed;"), "1 7");
   // The list keeps the name of the missing template too, and puts a space after each name,
   // including the last.
   EXPECT_STREQ(Con::evaluate("return Loaded.getRealBehaviorList();"), "Gone Mover ");
   EXPECT_TRUE(sawLine("BehaviorComponent::addBehaviors - Missing Behavior Gone"));
   EXPECT_STREQ(Con::evaluate("return Gap.getBehaviorCount() @ \"|\" @ Gap._behavior1;"), "0|Mover");
   EXPECT_STREQ(Con::getVariable("$missing"), "Absent");
   // When the component has an onBehaviorMissing method, that call takes the place of the console
   // message.
   EXPECT_FALSE(sawLine("Missing Behavior Absent"));
   Con::evaluate("Loaded.delete(); Gap.delete(); Told.delete();");
}

TEST_F(BehaviorTest, RestoringReadsEachFieldAtItsTurn)
{
   // A restored behaviour's onBehaviorAdd fills the next field: it is read
   // too. One that empties the next field ends the restore there.
   Con::evaluate("new BehaviorTemplate(Filler); new BehaviorTemplate(Emptier);"
                 "function Filler::onBehaviorAdd(%this) { %this.owner._behavior1 = \"Mover\tspeed\t9\"; }"
                 "function Emptier::onBehaviorAdd(%this) { %this.owner._behavior1 = \"\"; }"
                 "new BehaviorComponent(Filled) { _behavior0 = \"Filler\"; };"
                 "new BehaviorComponent(Emptied) { _behavior0 = \"Emptier\"; _behavior1 = \"Mover\";"
                 "   _behavior2 = \"Spinner\"; };");
   // Filler is behaviour 0 and its callback writes _behavior1, so a Mover with speed 9 follows as
   // behaviour 1. That gives a count of 2, a speed of 9, and an emptied field before the bar.
   EXPECT_STREQ(Con::evaluate("return Filled.getBehaviorCount() SPC Filled.getBehaviorByIndex(1).speed"
                              " SPC Filled._behavior1 @ \"|\";"),
                "2 9 |");
   // _behavior1 is empty by the time it is reached, so only Emptier is attached and _behavior2
   // still holds its unread text.
   EXPECT_STREQ(Con::evaluate("return Emptied.getBehaviorCount() SPC Emptied._behavior2;"), "1 Spinner");
   Con::evaluate("Filled.delete(); Emptied.delete(); Filler.delete(); Emptier.delete();");
}

// The include list, when it has entries, decides alone and the exclude list is ignored. Otherwise
// the exclude list, when it has entries, drops the templates it names.
TEST_F(BehaviorTest, CallOnBehaviorsFollowsTheIncludeAndExcludeLists)
{
   Con::evaluate("new BehaviorTemplate(Ta); new BehaviorTemplate(Tb); new BehaviorTemplate(Tc);"
                 "function Ta::tick(%this) { $ticks = $ticks @ \"a\"; }"
                 "function Tb::tick(%this) { $ticks = $ticks @ \"b\"; }"
                 "function Tc::tick(%this) { $ticks = $ticks @ \"c\"; }");
   BehaviorComponent* component = newComponent();
   // One component may hold several instances of the same template. The order of adding is the
   // order of the calls, so a call to all of them spells abca.
   for (const char* name : {"Ta", "Tb", "Tc", "Ta"})
      component->addBehavior(dynamic_cast<BehaviorTemplate*>(Sim::lookupObject(name))->createInstance(), true);
   component->addBehavior(mover->createInstance(), true); // has no tick: passed over

   // "ta" in small letters still selects the template Ta, so the lists match names without regard
   // to case.
   Vector<StringTableEntry> onlyA, notAB, none;
   onlyA.push_back(StringTable_insert("ta"));
   notAB.push_back(StringTable_insert("Ta"));
   notAB.push_back(StringTable_insert("Tb"));
   // With behaviours a, b, c, a: including Ta gives aa although the exclude list names it too. A
   // null include list with Ta and Tb excluded leaves c. Empty lists act like null ones, so an
   // empty include list means everything, not nothing.
   struct Case
   {
      const Vector<StringTableEntry>* include;
      const Vector<StringTableEntry>* exclude;
      const char* ticks;
   } cases[] = {{&onlyA, &notAB, "aa"}, {nullptr, &notAB, "c"}, {&none, &none, "abca"}, {nullptr, nullptr, "abca"}};
   for (const Case& test : cases)
   {
      // tick appends to the global, so it must be cleared before each case.
      Con::setVariable("$ticks", "");
      component->callOnBehaviors("tick", test.include, test.exclude);
      EXPECT_STREQ(Con::getVariable("$ticks"), test.ticks);
   }
   component->deleteFromSim();
   Con::evaluate("Ta.delete(); Tb.delete(); Tc.delete();");
}

TEST_F(BehaviorTest, CallOnBehaviorsOffersEachBehaviorThereAtTheStartOnce)
{
   // Each behaviour notes its tag, then does its act: leave, take the next
   // one out, add one, or delete the owner.
   Con::evaluate("new BehaviorTemplate(Tw);"
                 "function Tw::tick(%this) { $ticks = $ticks @ %this.tag; %o = %this.owner;"
                 "  if (%this.act $= \"self\") %o.removeBehavior(%this);"
                 "  else if (%this.act $= \"next\") %o.removeBehavior(%this.nextBe);"
                 "  else if (%this.act $= \"add\") { %n = Tw.createInstance(); %n.tag = d; %o.addBehavior(%n); }"
                 "  else if (%this.act $= \"owner\") %o.delete(); }");
   auto* walker = dynamic_cast<BehaviorTemplate*>(Sim::lookupObject("Tw"));
   ASSERT_NE(walker, nullptr);
   // Traced for a, b, c: when a removes itself, b and c still get their turn. When a removes b, b
   // is passed over and c is still called. When a adds d, d is attached but not called in this
   // round, leaving 4. When b deletes the owner, the walk ends before c.
   struct Case
   {
      const char* acts[3];
      const char* ticks;
      S32 left; ///< behaviours left on the owner, -1 when it is gone
   } cases[] = {{{"self", "", ""}, "abc", 2},
                {{"next", "", ""}, "ac", 2},
                {{"add", "", ""}, "abc", 4},
                {{"", "owner", ""}, "ab", -1}};
   for (const Case& test : cases)
   {
      BehaviorComponent* component = newComponent();
      // The id is taken before the call because a behaviour may delete the component, after which
      // the pointer must not be used. Looking the id up tells whether it is still there.
      const SimObjectId id = component->getId();
      BehaviorInstance* made[3];
      for (U32 i = 0; i < 3; i++)
      {
         made[i] = walker->createInstance();
         const char tag[2] = {char('a' + i), 0};
         made[i]->setFieldText(StringTable_insert("tag"), nullptr, tag);
         made[i]->setFieldText(StringTable_insert("act"), nullptr, test.acts[i]);
         component->addBehavior(made[i], true);
      }
      // These links need the ids of later instances, so they are set once all three exist.
      made[0]->setFieldText(StringTable_insert("nextBe"), nullptr, made[1]->getIdText());
      made[1]->setFieldText(StringTable_insert("nextBe"), nullptr, made[2]->getIdText());
      Con::setVariable("$ticks", "");
      component->callOnBehaviors("tick");
      EXPECT_STREQ(Con::getVariable("$ticks"), test.ticks) << test.acts[0] << test.acts[1];
      if (Sim::lookupObjectById(id))
      {
         EXPECT_EQ(component->getBehaviorCount(), test.left);
         component->deleteFromSim();
      }
      else
         EXPECT_EQ(test.left, -1);
   }
   Con::evaluate("Tw.delete();");
}

TEST_F(BehaviorTest, BehaviorsAreFoundReorderedAndRemoved)
{
   BehaviorComponent* component = newComponent();
   BehaviorInstance* first = mover->createInstance();
   BehaviorInstance* second = dynamic_cast<BehaviorTemplate*>(Sim::lookupObject("Spinner"))->createInstance();
   ASSERT_TRUE(component->addBehavior(first));
   ASSERT_TRUE(component->addBehavior(second));
   // A null instance is refused with false rather than added, which leaves the positions below at
   // 0 and 1.
   EXPECT_FALSE(component->addBehavior(nullptr));
   EXPECT_EQ(component->getBehavior(StringTable_insert("spinner")), second);
   EXPECT_EQ(component->getBehaviorByIndex(2), nullptr);
   EXPECT_EQ(first->getBehaviorOwner(), component);

   // Position 3 lies outside a list of two, so the move is refused and the order stays as it was.
   EXPECT_FALSE(component->reOrder(second, 3));
   EXPECT_TRUE(component->reOrder(second, 0));
   EXPECT_EQ(component->getBehaviorByIndex(0), second);

   // Kept but detached: registered and in no set, without a collector.
   SimObjectId firstId = first->getId();
   EXPECT_TRUE(component->removeBehavior(first, false));
   // The second removal fails because the component no longer holds the instance, though the
   // instance itself still exists.
   EXPECT_FALSE(component->removeBehavior(first, false));
   EXPECT_EQ(Sim::lookupObjectById(firstId), first);
   EXPECT_STREQ(component->getRealBehaviorList(), "Spinner ");
   // With a collector, a detached behaviour goes there.
   Con::evaluate("new SimSet(levelGarbageCollector);");
   EXPECT_TRUE(component->removeBehavior(second, false));
   EXPECT_STREQ(
       Con::evaluate(("return levelGarbageCollector.isMember(" + std::to_string(second->getId()) + ");").c_str()), "1");

   // The owner link clears when the component goes.
   component->deleteFromSim();
   EXPECT_EQ(first->getBehaviorOwner(), nullptr);
   EXPECT_STREQ(first->getFieldText(StringTable_insert("Owner"), nullptr), "");
   // Behaviours removed with false outlive the component, so the test has to delete both itself.
   first->deleteFromSim();
   second->deleteFromSim();
   Con::evaluate("levelGarbageCollector.delete();");
}

// Follows an instance's group through its life: in the root group when made, in no group while a
// component holds it, and back in the root group when detached. Each instance therefore has
// something that deletes it at shut-down, either a group or its owner.
TEST_F(BehaviorTest, InstancesNoOwnerHoldsGoAtShutDown)
{
   SimGroup* root = Sim::getRootGroup();
   BehaviorComponent* component = newComponent();
   // Placed in the root group so that shut-down reaches the component, and through it the held
   // instance.
   root->addObject(component);
   BehaviorInstance* loose = mover->createInstance();
   BehaviorInstance* held = mover->createInstance();
   BehaviorInstance* detached = mover->createInstance();
   EXPECT_EQ(loose->getGroup(), root);
   ASSERT_TRUE(component->addBehavior(held));
   ASSERT_TRUE(component->addBehavior(detached));
   EXPECT_EQ(held->getGroup(), nullptr);
   EXPECT_TRUE(component->removeBehavior(detached, false));
   EXPECT_EQ(detached->getGroup(), root);

   // A group that script chose is kept through attaching and detaching.
   Con::evaluate("new SimGroup(Keep);");
   SimGroup* keep = dynamic_cast<SimGroup*>(Sim::lookupObject("Keep"));
   BehaviorInstance* grouped = mover->createInstance();
   keep->addObject(grouped);
   component->addBehavior(grouped);
   component->removeBehavior(grouped, false);
   EXPECT_EQ(grouped->getGroup(), keep);

   // These links turn null when their object is deleted, so they can be asked after shut-down,
   // when the raw pointers can no longer be used.
   SimObjectPtr<BehaviorInstance> looseLink(loose), heldLink(held), detachedLink(detached);
   Sim::shutDown();
   EXPECT_TRUE(looseLink.isNull());
   EXPECT_TRUE(heldLink.isNull());
   EXPECT_TRUE(detachedLink.isNull());
   // The fixture's tear-down deletes the templates by script.
   Sim::startUp();
   Con::evaluate("new BehaviorTemplate(Mover); new BehaviorTemplate(Spinner);");
}

// Deleting a template does not remove its instances from their component. The instance stays
// attached with a null template, and its template name is a null pointer rather than an empty
// string.
TEST_F(BehaviorTest, ADeletedTemplateLeavesItsInstancesSafe)
{
   Con::evaluate("new BehaviorTemplate(Brief); Brief.addBehaviorField(x, \"\", int, 0);");
   BehaviorComponent* component = newComponent();
   component->assignName("Holder");
   BehaviorInstance* orphan = dynamic_cast<BehaviorTemplate*>(Sim::lookupObject("Brief"))->createInstance();
   orphan->setFieldText(StringTable_insert("x"), nullptr, "4");
   component->addBehavior(orphan);
   component->addBehavior(mover->createInstance());
   Con::evaluate("Brief.delete();");

   EXPECT_EQ(orphan->getTemplate(), nullptr);
   EXPECT_EQ(orphan->getTemplateName(), nullptr);
   EXPECT_EQ(behaviorText(orphan), "");
   // The instance with nothing to write takes no number: the next one stays readable.
   std::string saved = textForm(component);
   // The saved numbers count the behaviours written, not their positions: Mover is at index 1 but
   // is saved as _behavior0. Keeping index 1 would leave a gap at 0, where reading stops.
   EXPECT_NE(saved.find("_behavior0 = \"Mover\";"), std::string::npos) << saved;
   EXPECT_EQ(saved.find("_behavior1"), std::string::npos) << saved;

   // A template link accepts only a template.
   orphan->setFieldText(StringTable_insert("template"), nullptr, "Holder");
   EXPECT_EQ(orphan->getTemplate(), nullptr);
   // The link is set by object name. Holder exists but is a component, so it was refused above,
   // while Mover is accepted and gives the orphan a template again.
   orphan->setFieldText(StringTable_insert("template"), nullptr, "Mover");
   EXPECT_EQ(orphan->getTemplate(), mover);
   component->deleteFromSim();
}

// The component has no step method of its own here; the call is passed on to each behaviour in
// order with the same arguments. Each one adds its id and the arguments to $seen, so ids 10 and 11
// would give 10xy11xy.
TEST_F(BehaviorTest, ForwardedCallsUseFrameMemoryOnly)
{
   Con::evaluate("function Mover::step(%this, %a, %b) { $seen = $seen @ %this.getId() @ %a @ %b; }");
   BehaviorComponent* component = newComponent();
   BehaviorInstance* one = mover->createInstance();
   BehaviorInstance* two = mover->createInstance();
   component->addBehavior(one);
   component->addBehavior(two);
   Con::setVariable("$seen", "");
   // The frame allocator is a stack, so an equal mark after the call shows that what the call took
   // from it was given back.
   U32 mark = FrameAllocator::getWaterMark();
   Con::executeMethodArgs(component, 3, "step", "x", "y");
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   EXPECT_EQ(std::string(Con::getVariable("$seen")),
             std::to_string(one->getId()) + "xy" + std::to_string(two->getId()) + "xy");
   component->deleteFromSim();
}

TEST_F(BehaviorTest, TheBehaviorInterfaceReachesTheComponentThroughItsRoot)
{
   auto* root = new SimComponent;
   BehaviorComponent* component = newComponent();
   ASSERT_TRUE(root->addComponent(component));
   ASSERT_TRUE(root->addToSim());
   // The interface is requested from the root, not from the component that provides it. The checks
   // below then show that a behaviour added through it arrives in that component.
   auto* iface = root->getInterface<BehaviorInterface>(nullptr, "behaviors");
   ASSERT_NE(iface, nullptr);
   EXPECT_TRUE(iface->isValid());
   BehaviorInstance* instance = mover->createInstance();
   EXPECT_TRUE(iface->addBehavior(instance));
   EXPECT_EQ(component->getBehaviorCount(), 1);
   EXPECT_EQ(iface->getBehavior(StringTable_insert("Mover")), instance);
   root->deleteFromSim();
}

TEST_F(BehaviorTest, DescriptionFilesAreReadOnlyFromTheGameFolders)
{
   std::string game = plxtest::makeScratchDir("behaviorGame");
   std::string elsewhere = plxtest::makeScratchDir("behaviorElsewhere");
   // The unnamed stream is destroyed at the end of the statement, which closes the file before
   // anything reads it.
   std::ofstream(game + "/about.txt") << "Rolls along.";
   std::ofstream(elsewhere + "/secret.txt") << "not for descriptions";
   ResManager::create();
   // Only this folder is made known to the resource manager. The other one exists on disk but is
   // never added, which is the difference the cases below rest on.
   ResourceManager->addPath(game.c_str());

   // A null description means that the input is expected back unchanged.
   struct Case
   {
      std::string text;
      const char* description;
   } cases[] = {
       {game + "/about.txt", "Rolls along."},
       {elsewhere + "/secret.txt", nullptr}, // kept as the text itself
       {"Just words.", "Just words."},
   };
   for (const Case& test : cases)
   {
      // The caller owns the returned buffer and frees it with platformFree, also when the result
      // is just the input text. A null input gives null, so there is nothing to free.
      char* loaded = BehaviorTemplate::loadDescription(test.text.c_str());
      EXPECT_STREQ(loaded, test.description ? test.description : test.text.c_str());
      platformFree(loaded);
   }
   EXPECT_EQ(BehaviorTemplate::loadDescription(nullptr), nullptr);
   ResManager::destroy();
}
