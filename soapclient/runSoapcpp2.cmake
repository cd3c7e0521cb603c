# Runs the stub generator quietly: its report and the interoperability notes
# about rpc/encoded style are shown only when it fails.
# -D SOAPCPP2=<program> -D OUT=<folder> -D HEADER=<file> -D MODE=<-C|-S>
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${SOAPCPP2} ${MODE} -L -x -d${OUT} ${HEADER}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "soapcpp2 failed on ${HEADER}:\n${output}")
endif()
