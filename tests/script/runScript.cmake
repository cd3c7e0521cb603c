# Runs one script test: PLXGame headless on the script folder, with a fresh
# preferences folder and the test data folder as the script's first argument.
file(REMOVE_RECURSE ${PREFS})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PLX_HEADLESS=1 XDG_DATA_HOME=${PREFS}
          ${GAME} -project ${PROJECT} ${SCRIPT} ${DATA}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} ended with ${result}")
endif()
