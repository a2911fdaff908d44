# Runs TOOL with the ,-separated ARGUMENTS (standard input from INPUT when given) and checks
# its exit status against STATUS, its standard output against the file EXPECTED when given
# or else the regular expression OUT, and its standard error against ERR (an empty or unset
# ERR wants nothing there).
string(REPLACE "," ";" arguments "${ARGUMENTS}")
set(input)
if(INPUT)
  set(input INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${TOOL} ${arguments} ${input}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "${TOOL} ${arguments} exited with ${status}, not ${STATUS}\n${out}\n${err}")
endif()
if(EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT out STREQUAL expected)
    file(WRITE ${EXPECTED}.actual "${out}")
    message(FATAL_ERROR "output differs from ${EXPECTED}; it is in ${EXPECTED}.actual")
  endif()
elseif(NOT out MATCHES "${OUT}")
  message(FATAL_ERROR "standard output does not match ${OUT}:\n${out}")
endif()
if("${ERR}" STREQUAL "" AND NOT err STREQUAL "")
  message(FATAL_ERROR "standard error is not empty:\n${err}")
elseif(NOT err MATCHES "${ERR}")
  message(FATAL_ERROR "standard error does not match ${ERR}:\n${err}")
endif()
