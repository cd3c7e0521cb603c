#include <gtest/gtest.h>

#include "console/console.h"
#include "harness/testEnvironment.h"

int main(int argc, char** argv)
{
   ::testing::InitGoogleTest(&argc, argv);
   const int result = RUN_ALL_TESTS();
   // Fixtures that start the console and leave it running: its namespaces hold
   // the code blocks of the functions scripts defined, and the namespace pool
   // goes with the static destructors, so shut down as the program does.
   if (Con::isActive())
      Con::shutdown();
   return result;
}
