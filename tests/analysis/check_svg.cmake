# Builds the capture PCAP from JSONL, has TOOL draw its map into SVG with Graphviz, and
# checks with PYTHON that the file is an SVG naming each of the |-separated TEXTS.
execute_process(COMMAND ${TOOL} build ${JSONL} -o ${PCAP} RESULT_VARIABLE built ERROR_VARIABLE why)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "corvex build ${JSONL} failed: ${why}")
endif()
file(REMOVE ${SVG})
execute_process(COMMAND ${TOOL} map --svg ${SVG} ${PCAP} OUTPUT_QUIET ERROR_VARIABLE err
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "corvex map --svg exited with ${status}: ${err}")
endif()
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_svg.py ${SVG} "${TEXTS}"
  RESULT_VARIABLE checked ERROR_VARIABLE why)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "${why}")
endif()
