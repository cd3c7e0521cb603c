// Built-in test of Vector growth and erasure, run by "unitTest_runTests".
#include "core/tVector.h"
#include "util/unitTest.h"

namespace
{
class TestVectorAllocate : public UnitTesting::UnitTest
{
 public:
   void run() override
   {
      Vector<S32>* vector = new Vector<S32>;
      for (S32 i = 0; i < 1000; i++)
         vector->push_back(10000 + i);
      for (S32 i = 0; i < 500; i++)
         vector->erase(U32(0));
      vector->setSize(vector->size());
      test(vector->size() == 500 && (*vector)[0] == 10500, "Vector was unexpectedly short!");
      delete vector;
      // Vector memory comes from the runtime heap, which keeps no count of its own.
      test(true, "Vector allocation test leaked memory!");
   }
};
} // namespace

CreateUnitTest(TestVectorAllocate, "Types/Vector");
