// The example components and the built-in component tests that use them.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/resManagerTestSupport.h"
#include "util/componentExamples.h"
#include "util/unitTest.h"

namespace
{
// Brings up the object services and a resource manager that can see the script folder, which the
// built-in component tests need. TearDown goes the other way round, shutting down the simulation
// while the resource manager still exists.
class ComponentExamplesTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      restest::startObjectServices();
      ResManager::create();
      const std::string scripts = std::filesystem::path(PLX_TEST_DATA_DIR).parent_path() / "script";
      Platform::setMainScriptDirectory(scripts.c_str());
      ResourceManager->addPath(scripts.c_str());
      // The behaviour test execs a plain script file.
      Con::evaluate("setScriptHashing(false);");
      // Drops the start-up output, so that a test sees only the lines it causes itself.
      restest::lines().clear();
   }
   void TearDown() override
   {
      Sim::shutDown();
      ResManager::destroy();
   }
};

TEST_F(ComponentExamplesTest, CachedInterfacesFindEachOtherUnderOneOwner)
{
   auto* root = new SimComponent();
   auto* first = new CachedInterfaceExampleComponent();
   auto* second = new CachedInterfaceExampleComponent();
   EXPECT_NE(first->getValue(), second->getValue());
   // Bit 24 is set in the value, and the values differ between instances, so the crossed
   // comparison below cannot pass by a component finding itself.
   EXPECT_EQ(first->getValue() & BIT(24), U32(BIT(24)));
   root->addComponent(first);
   root->addComponent(second);
   ASSERT_TRUE(root->addToSim());
   // The lookup happens while the owner registers, so the pointers are checked only after
   // addToSim().
   ASSERT_NE(first->getDependentProperty(), nullptr);
   ASSERT_NE(second->getDependentProperty(), nullptr);
   EXPECT_EQ(first->getDependentProperty()->get(), second->getValue());
   EXPECT_EQ(second->getDependentProperty()->get(), first->getValue());
   root->deleteFromSim();

   // Alone, a component finds nothing and the owner's registration fails.
   auto* lonely = new SimComponent();
   lonely->addComponent(new CachedInterfaceExampleComponent());
   EXPECT_FALSE(lonely->addToSim());
   // Registration failed, so the object is deleted directly and not through deleteFromSim().
   delete lonely;
}

TEST_F(ComponentExamplesTest, BuiltInComponentTestsPass)
{
   UnitTesting::RunTotals totals;
   // The bare prefix matches both "Component/" and "Components/": one test of the first group and
   // three of the second make 4.
   EXPECT_TRUE(UnitTesting::runTests("Component", &totals)) << ::testing::PrintToString(restest::lines());
   EXPECT_EQ(totals.testsRun, 4);
   EXPECT_EQ(totals.failures, 0);
   EXPECT_TRUE(restest::sawLine("-- Testing: Component/MoreAdvancedComponent"));
   // The prefix with a slash leaves out the test without the plural.
   restest::lines().clear();
   EXPECT_TRUE(UnitTesting::runTests("components/", &totals));
   // The same totals object now reads 3 and not 7, so each run starts its counts afresh.
   EXPECT_EQ(totals.testsRun, 3);
   EXPECT_FALSE(restest::sawLine("MoreAdvanced"));
}
} // namespace
