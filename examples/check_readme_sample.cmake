# SPDX-License-Identifier: BSD-2-Clause
#
#   cmake -DREADME=file -DSAMPLE=file.c -DPROGRAM=binary -P check_readme_sample.cmake
#
# The README shows a sample program and what it prints: a newcomer copies both, so the C
# block must be SAMPLE as it stands and the text block what PROGRAM (built from SAMPLE)
# writes to standard output, exiting with 0.
function(fenced_block info result)
  file(READ ${README} readme)
  string(FIND "${readme}" "```${info}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${README} has no ```${info} block")
  endif()
  string(LENGTH "```${info}\n" fence)
  math(EXPR start "${start} + ${fence}")
  string(SUBSTRING "${readme}" ${start} -1 rest)
  string(FIND "${rest}" "```" end)
  string(SUBSTRING "${rest}" 0 ${end} block)
  set(${result} "${block}" PARENT_SCOPE)
endfunction()

fenced_block(c shown_source)
file(READ ${SAMPLE} source)
if(NOT shown_source STREQUAL source)
  message(FATAL_ERROR "the README's C block differs from ${SAMPLE}; paste the file in")
endif()

execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE printed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${status}")
endif()
fenced_block(text shown_output)
if(NOT shown_output STREQUAL printed)
  message(FATAL_ERROR "the README shows another output than ${PROGRAM} prints:\n${printed}")
endif()
