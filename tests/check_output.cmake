# Runs COMMAND with ARGUMENT and compares what it writes to standard output with the file
# EXPECTED. Standard error (the library's diagnostics) is not compared.
execute_process(COMMAND ${COMMAND} ${ARGUMENT}
  OUTPUT_VARIABLE actual ERROR_VARIABLE diagnostics RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${COMMAND} exited with ${status}\n${diagnostics}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${actual}")
endif()
