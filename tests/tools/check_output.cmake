# Runs TOOL with the ;-separated ARGUMENTS and compares its standard output with the file
# EXPECTED and its exit status with STATUS. Nothing may appear on standard error.
string(REPLACE "," ";" arguments "${ARGUMENTS}")
execute_process(COMMAND ${TOOL} ${arguments}
  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "${TOOL} ${arguments} exited with ${status}, not ${STATUS}\n${errors}")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "standard error is not empty:\n${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${EXPECTED}.actual "${actual}")
  message(FATAL_ERROR "output differs from ${EXPECTED}; it is in ${EXPECTED}.actual")
endif()
