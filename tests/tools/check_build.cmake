# `corvex build` of JSONL, written to BUILT, gives the capture EXPECTED byte for byte; with ROUND_TRIP, the
# JSONL is first made by `corvex --json` from EXPECTED itself.
if(ROUND_TRIP)
  execute_process(COMMAND ${TOOL} --json ${EXPECTED} COMMAND ${TOOL} build - -o ${BUILT}
    RESULTS_VARIABLE statuses ERROR_VARIABLE errors)
  # Every message of the capture is clean, so the inspector exits with 0.
  set(wanted "0;0")
else()
  execute_process(COMMAND ${TOOL} build ${JSONL} -o ${BUILT}
    RESULTS_VARIABLE statuses ERROR_VARIABLE errors)
  set(wanted "0")
endif()
if(NOT statuses STREQUAL wanted OR NOT errors STREQUAL "")
  message(FATAL_ERROR "exit statuses ${statuses}, not ${wanted}\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT} ${EXPECTED}
  RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${BUILT} differs from ${EXPECTED}")
endif()
