# The fuzz build is made with clang, which the everyday build does not use: this
# test configures it and runs clang's front end over every file it compiles, so
# that what only clang rejects shows up in the test run (fuzz/compileCheck.py).
# It checks the same thing whatever the main build's flags, so the sanitizer
# build leaves it to the normal one.
if(PLX_SANITIZE)
  return()
endif()
find_program(PLX_CLANGXX clang++)
find_program(PLX_NINJA ninja)
find_package(Python3 COMPONENTS Interpreter)
if(NOT PLX_CLANGXX OR NOT PLX_NINJA OR NOT Python3_Interpreter_FOUND)
  message(STATUS "No clang++, ninja or python3: the test of the fuzz build is left out")
  return()
endif()
# Half the cores, which ctest then keeps from the other tests: it runs beside them
# without crowding them, and on a bigger machine ends before they do.
cmake_host_system_information(RESULT PLX_FUZZ_CHECK_JOBS QUERY NUMBER_OF_LOGICAL_CORES)
math(EXPR PLX_FUZZ_CHECK_JOBS "(${PLX_FUZZ_CHECK_JOBS} + 1) / 2")
if(PLX_FUZZ_CHECK_JOBS GREATER 4)
  set(PLX_FUZZ_CHECK_JOBS 4)
endif()
add_test(NAME fuzz.build.compilesWithClang
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/fuzz/compileCheck.py ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/fuzzcheck ${PLX_FUZZ_CHECK_JOBS})
# Started first: the longest test, it then runs beside the others rather than after them.
set_tests_properties(fuzz.build.compilesWithClang PROPERTIES
  PROCESSORS ${PLX_FUZZ_CHECK_JOBS} TIMEOUT 3600 COST 100000)
