/*
 * Checks how namespaces store, inherit and override console functions, and how packages lay
 * replacements over them and come off again. Most tests define functions through Namespace::find
 * and addCommand, then use callIn to see which definition a lookup reaches. Namespaces and their
 * entries stay for the life of the process, so the tests use names of their own instead of
 * cleaning up. Active packages would affect later tests, so the fixture removes them after each
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "consoleTestEnvironment.h"
#include "platform/platform.h"

namespace
{
// Interning ignores case and keeps the first spelling, so "pkone" and "PkOne" give the same entry.
// Names pass through here before they reach the Namespace functions.
StringTableEntry ste(const char* text) { return StringTable_insert(text); }

// Three callbacks that differ just in their letter, so the returned text tells which definition
// ran.
const char* tagA(SimObject*, S32, const char**) { return "A"; }
const char* tagB(SimObject*, S32, const char**) { return "B"; }
const char* tagC(SimObject*, S32, const char**) { return "C"; }

// Looks the function up from the namespace without a package and runs it with its own name as the
// sole argument. A failed lookup gives "(none)", so a missing function shows up as a text mismatch
// and not as a null call.
const char* callIn(const char* ns, const char* fn)
{
   NamespaceEntry* entry = Namespace::find(ste(ns))->lookup(ste(fn));
   const char* argv[] = {fn};
   return entry ? entry->execute(1, argv, &gEvalState) : "(none)";
}

class ConsoleNamespaceTest : public ::testing::Test
{
 protected:
   void SetUp() override { contest::clearLines(); }
   void TearDown() override
   {
      // Deactivating a package also takes off those activated after it, so removing the first one
      // empties the whole stack. The count is read again on each round, which ends the loop in any
      // case once nothing is active.
      while (Namespace::getActivePackageCount())
         Namespace::deactivatePackage(Namespace::getActivePackage(0));
   }
};
} // namespace

TEST_F(ConsoleNamespaceTest, NamespacesIgnoreCaseOfTheirNames)
{
   Namespace* first = Con::lookupNamespace("NsCaseTest");
   EXPECT_EQ(first, Con::lookupNamespace("nscasetest"));
   // The name keeps the spelling of the first lookup, whatever case later lookups use.
   EXPECT_STREQ(Con::lookupNamespace("NSCASETEST")->mName, "NsCaseTest");
   EXPECT_EQ(Con::lookupNamespace(nullptr), Namespace::global());
}

TEST_F(ConsoleNamespaceTest, ANamespaceWithoutEntriesUsesItsParentsTable)
{
   Namespace* parent = Namespace::find(ste("NsParent"));
   Namespace* child = Namespace::find(ste("NsEmptyChild"));
   parent->addCommand(ste("inherited"), tagA, "", 0, 0);
   ASSERT_TRUE(child->linkTo(parent));
   EXPECT_STREQ(callIn("NsEmptyChild", "inherited"), "A");
   // With no entries of its own, the child shares the parent's table itself, not a copy; the
   // pointers are equal after the lookup.
   EXPECT_EQ(child->mHashTable, parent->mHashTable);
}

TEST_F(ConsoleNamespaceTest, TheNearestDefinitionWinsAndRedefinitionReusesTheEntry)
{
   Namespace* base = Namespace::find(ste("NsBase2"));
   Namespace* derived = Namespace::find(ste("NsDerived2"));
   derived->linkTo(base);
   base->addCommand(ste("who"), tagA, "", 0, 0);
   derived->addCommand(ste("who"), tagB, "", 0, 0);
   EXPECT_STREQ(callIn("NsDerived2", "who"), "B");
   EXPECT_STREQ(callIn("NsBase2", "who"), "A");

   // The same head entry with no successor proves that redefining "who" changed the existing entry
   // in place. A second entry of that name would show up as a new head or as mNext.
   NamespaceEntry* before = derived->mEntryList;
   derived->addCommand(ste("who"), tagC, "", 0, 0);
   EXPECT_EQ(derived->mEntryList, before);
   EXPECT_EQ(before->mNext, nullptr);
   EXPECT_STREQ(callIn("NsDerived2", "who"), "C");
}

TEST_F(ConsoleNamespaceTest, ParentLinkageCannotBeChangedOnceSet)
{
   Namespace* child = Namespace::find(ste("NsLinkChild"));
   Namespace* p1 = Namespace::find(ste("NsLinkP1"));
   Namespace* p2 = Namespace::find(ste("NsLinkP2"));
   EXPECT_TRUE(child->linkTo(p1));
   // Linking to the same parent again succeeds and is counted, so two unlinks are needed below
   // before mParent becomes null. The refused link to p2 and the refused unlink from it leave that
   // count alone.
   EXPECT_TRUE(child->linkTo(p1));
   EXPECT_FALSE(child->linkTo(p2));
   EXPECT_TRUE(
       contest::sawLine("Error: cannot change namespace parent linkage of NsLinkChild from NsLinkP1 to NsLinkP2."));
   EXPECT_EQ(child->mParent, p1);

   EXPECT_FALSE(child->unlinkClass(p2));
   EXPECT_TRUE(contest::sawLine(
       "Namespace::unlinkClass - cannot unlink namespace parent linkage for NsLinkChild for NsLinkP1."));
   EXPECT_TRUE(child->unlinkClass(p1));
   EXPECT_EQ(child->mParent, p1) << "still linked once";
   EXPECT_TRUE(child->unlinkClass(p1));
   EXPECT_EQ(child->mParent, nullptr);
}

TEST_F(ConsoleNamespaceTest, PackagesLayerOverAndPeelOffInOrder)
{
   // Each package holds its own version of "greet" for the same namespace. Defining them changes
   // nothing until the package is activated; from then on the package activated last wins.
   Namespace* base = Namespace::find(ste("NsPk"));
   base->addCommand(ste("greet"), tagA, "", 0, 0);
   Namespace::find(ste("NsPk"), ste("PkOne"))->addCommand(ste("greet"), tagB, "", 0, 0);
   Namespace::find(ste("NsPk"), ste("PkTwo"))->addCommand(ste("greet"), tagC, "", 0, 0);
   EXPECT_TRUE(Namespace::isPackage(ste("PkOne")));
   EXPECT_FALSE(Namespace::isPackage(ste("PkNever")));

   Namespace::activatePackage(ste("pkone"));
   EXPECT_STREQ(callIn("NsPk", "greet"), "B");
   // The replaced function is reachable one layer down.
   EXPECT_EQ(base->mParent->mEntryList->cb.mStringCallbackFunc, tagA);
   Namespace::activatePackage(ste("PkTwo"));
   EXPECT_STREQ(callIn("NsPk", "greet"), "C");

   // PkOne lies below PkTwo, so taking it off removes both: the count drops from 2 to 0 and the
   // first definition answers again.
   Namespace::deactivatePackage(ste("PkOne"));
   EXPECT_EQ(Namespace::getActivePackageCount(), 0u);
   EXPECT_STREQ(callIn("NsPk", "greet"), "A");
   EXPECT_EQ(base->mParent, nullptr);

   // Deactivation keeps the package's functions, so activating it again works without defining
   // them anew. PkTwo does not come back with it.
   Namespace::activatePackage(ste("PkOne"));
   EXPECT_EQ(Namespace::getActivePackageCount(), 1u);
   EXPECT_STREQ(callIn("NsPk", "greet"), "B");
}

TEST_F(ConsoleNamespaceTest, ManyNamespacesAreFoundByNameAndPackage)
{
   // As many as the names of objects that came and went leave behind.
   std::vector<Namespace*> plain;
   for (int i = 0; i < 20000; i++)
      plain.push_back(Namespace::find(ste(("NsMany" + std::to_string(i)).c_str())));
   // Samples 21 of the names, in lower case, to show that the lookup finds the existing namespace.
   // The same name with a package must be a different namespace.
   for (int i = 0; i < 20000; i += 997)
   {
      const std::string name = "nsmany" + std::to_string(i);
      EXPECT_EQ(Namespace::find(ste(name.c_str())), plain[size_t(i)]) << name;
      EXPECT_NE(Namespace::find(ste(name.c_str()), ste("PkMany")), plain[size_t(i)]);
   }
   // Gives 100 of the namespaces, at indexes 0 to 19800, both a plain and a packaged version of
   // "which".
   for (int i = 0; i < 20000; i += 200)
   {
      plain[size_t(i)]->addCommand(ste("which"), tagA, "", 0, 0);
      Namespace::find(plain[size_t(i)]->mName, ste("PkMany"))->addCommand(ste("which"), tagB, "", 0, 0);
   }
   EXPECT_TRUE(Namespace::isPackage(ste("PkMany")));
   EXPECT_FALSE(Namespace::isPackage(ste("NsMany5")));

   // A package switches every namespace it spans, and only those.
   Namespace::activatePackage(ste("PkMany"));
   for (int i = 0; i < 20000; i += 200)
      EXPECT_STREQ(callIn(plain[size_t(i)]->mName, "which"), "B") << i;
   // Index 1 is a multiple of neither 997 nor 200, so this namespace has no part in PkMany and
   // must stay without a parent.
   EXPECT_EQ(plain[1]->mParent, nullptr);
   Namespace::deactivatePackage(ste("PkMany"));
   for (int i = 0; i < 20000; i += 200)
      EXPECT_STREQ(callIn(plain[size_t(i)]->mName, "which"), "A") << i;
}

TEST_F(ConsoleNamespaceTest, UnlinkAndRelinkPackagesAroundADefinition)
{
   Namespace::find(ste("NsPkDef"))->addCommand(ste("f"), tagA, "", 0, 0);
   Namespace::find(ste("NsPkDef"), ste("PkDef"))->addCommand(ste("f"), tagB, "", 0, 0);
   Namespace::activatePackage(ste("PkDef"));
   // Lifts the layers off so that the next definition replaces the plain A and not the package's
   // B. After relinking, B still covers it; C appears once the package is deactivated.
   Namespace::unlinkPackages();
   // A definition made now lands in the unlayered namespace.
   Namespace::find(ste("NsPkDef"))->addCommand(ste("f"), tagC, "", 0, 0);
   Namespace::relinkPackages();
   EXPECT_STREQ(callIn("NsPkDef", "f"), "B");
   Namespace::deactivatePackage(ste("PkDef"));
   EXPECT_STREQ(callIn("NsPkDef", "f"), "C");
}

TEST_F(ConsoleNamespaceTest, The513thPackageIsRefused)
{
   // Indexes 0 to 511 fill the limit, and the last one, PkLimit512, is refused. Packages without
   // functions count too. The total is exact because the fixture leaves no package active between
   // tests.
   for (S32 i = 0; i < 513; i++)
   {
      char name[32];
      platformSprintf(name, sizeof(name), "PkLimit%d", i);
      Namespace::activatePackage(ste(name));
   }
   EXPECT_EQ(Namespace::getActivePackageCount(), 512u);
   EXPECT_TRUE(contest::sawLine("ActivatePackage(PkLimit512) failed - Max package limit reached: 512"));
}

TEST_F(ConsoleNamespaceTest, PackageFunctionsAreScriptVisible)
{
   Namespace::find(ste("NsPkScript"), ste("PkScript"))->addCommand(ste("g"), tagB, "", 0, 0);
   // The count given to executeFunctionArgs includes the function name, so 2 means one argument.
   // Results come back as text, hence "1".
   EXPECT_STREQ(Con::executeFunctionArgs(2, "isPackage", "pkscript"), "1");
   Con::executeFunctionArgs(2, "activatePackage", "PkScript");
   EXPECT_EQ(Namespace::getActivePackageCount(), 1u);
   Con::executeFunctionArgs(2, "deactivatePackage", "PkScript");
   EXPECT_EQ(Namespace::getActivePackageCount(), 0u);
}

TEST_F(ConsoleNamespaceTest, IsMethodLooksThroughParents)
{
   Namespace::find(ste("NsMethParent"))->addCommand(ste("m"), tagA, "", 0, 0);
   // The child gets no "m" of its own, so a result of "1" can come only through the parent link.
   Namespace::find(ste("NsMethChild"))->linkTo(Namespace::find(ste("NsMethParent")));
   EXPECT_STREQ(Con::executeFunctionArgs(3, "isMethod", "NsMethChild", "m"), "1");
   EXPECT_STREQ(Con::executeFunctionArgs(3, "isMethod", "NsMethChild", "nope"), "0");
}

TEST_F(ConsoleNamespaceTest, EntryListIsSortedIgnoringCase)
{
   Namespace* ns = Namespace::find(ste("NsSorted"));
   ns->addCommand(ste("beta"), tagA, "", 0, 0);
   ns->addCommand(ste("AlphaSorted"), tagA, "", 0, 0);
   ns->addCommand(ste("gamma"), tagA, "", 0, 0);
   std::vector<NamespaceEntry*> entries;
   // The names were added out of order, so the result shows the sorting. The texts compared are
   // the interned spellings; a name interned earlier in another case would come back in that case.
   ns->getEntryList(entries);
   ASSERT_EQ(entries.size(), 3u);
   EXPECT_STREQ(entries[0]->mFunctionName, "AlphaSorted");
   EXPECT_STREQ(entries[2]->mFunctionName, "gamma");
}

TEST_F(ConsoleNamespaceTest, DocumentationMarkersTakeNumberedNames)
{
   Namespace* ns = Namespace::find(ste("NsDocs"));
   ns->markGroup("Tools", "group usage");
   ns->markGroup("Tools", nullptr);
   ASSERT_NE(ns->mEntryList, nullptr);
   EXPECT_EQ(ns->mEntryList->mType, NamespaceEntry::GroupMarker);
   EXPECT_STREQ(ns->mEntryList->mUsage, "group usage");
   // A minimum of -1 with a maximum of -2 is no possible argument range, which sets markers apart
   // from callable entries.
   EXPECT_EQ(ns->mEntryList->mMinArgs, -1);
   EXPECT_EQ(ns->mEntryList->mMaxArgs, -2);
   // rfind with position 0 tests for a prefix, so the number after "Tools_" is left open.
   EXPECT_EQ(std::string(ns->mEntryList->mFunctionName).rfind("Tools_", 0), 0u);
}

TEST_F(ConsoleNamespaceTest, BacktraceNamesEveryFrame)
{
   // Frames print from the outermost inward, and one without a namespace shows just its function
   // name. The pops must match the pushes, since gEvalState is shared and leftover frames would
   // appear in later traces. The line is already captured by then, so it can be checked
   // afterwards.
   gEvalState.pushFrame(ste("outerFn"), nullptr);
   gEvalState.pushFrame(ste("onAdd"), Namespace::find(ste("NsTrace")));
   Con::executeFunctionArgs(1, "backtrace");
   gEvalState.popFrame();
   gEvalState.popFrame();
   EXPECT_TRUE(contest::sawLine("BackTrace: ->outerFn->NsTrace::onAdd"));
}
