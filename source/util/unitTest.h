#pragma once
// The program's own unit tests: each test class registers under a name
// through a static registration object, and the script function
// "unitTest_runTests" runs them all or those whose name has a prefix.
#include "platform/types.h"

namespace UnitTesting
{
class UnitTest
{
 public:
   UnitTest() = default;
   virtual ~UnitTest() = default;
   UnitTest(const UnitTest&) = delete;
   UnitTest& operator=(const UnitTest&) = delete;

   /// Performs the test's checks.
   virtual void run() = 0;

   /// Counts one check; a false condition is a failure with the message.
   void test(bool condition, const char* message);
   void fail(const char* message);

   S32 getSubtestCount() const { return mSubtestCount; }
   S32 getFailureCount() const { return mFailureCount; }

 private:
   S32 mSubtestCount = 0;
   S32 mFailureCount = 0;
};

class TestRegistry
{
 public:
   explicit TestRegistry(const char* name);
   virtual ~TestRegistry() = default;
   TestRegistry(const TestRegistry&) = delete;
   TestRegistry& operator=(const TestRegistry&) = delete;

   virtual UnitTest* createTest() const = 0;

   const char* getName() const { return mName; }
   TestRegistry* getNext() const { return mNext; }
   /// The registrations in run order: the most recently registered first,
   /// by the fixed registration order of the program's tests.
   static TestRegistry* getFirst();

 private:
   TestRegistry* mNext;
   const char* mName;
};

template <class T> class TestRegistration : public TestRegistry
{
 public:
   explicit TestRegistration(const char* name) : TestRegistry(name) {}
   UnitTest* createTest() const override { return new T; }
};

struct RunTotals
{
   S32 testsRun = 0;
   S32 subtests = 0;
   S32 failures = 0;
};

/// Runs every test whose name begins with the prefix (ignoring case; all for
/// an empty prefix) in the main script folder; true when no check failed.
bool runTests(const char* prefix, RunTotals* totals = nullptr);
} // namespace UnitTesting

/// Registers a test class under a name, at namespace scope.
#define CreateUnitTest(className, name) static UnitTesting::TestRegistration<className> gUnitTest_##className(name)
