# Builds the capture PCAP from the JSON Lines JSONL with `corvex build`, then checks a run of
# TOOL as check_run.cmake does, with CAPTURE in the ,-separated ARGUMENTS standing for the
# capture.
execute_process(COMMAND ${TOOL} build ${JSONL} -o ${PCAP} RESULT_VARIABLE built ERROR_VARIABLE why)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "corvex build ${JSONL} failed: ${why}")
endif()
string(REPLACE "CAPTURE" "${PCAP}" ARGUMENTS "${ARGUMENTS}")
include(${CMAKE_CURRENT_LIST_DIR}/../tools/check_run.cmake)
