# SPDX-License-Identifier: BSD-2-Clause
#
#   cmake -DPROGRAM=path -DOUTPUT=file -DWORKING_DIRECTORY=dir -P gtest_list.cmake
#
# Writes OUTPUT, the CTest entries of the GoogleTest program PROGRAM by suite (see
# corvex_gtest.cmake), from what `PROGRAM --gtest_list_tests` lists.
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listed}${errors}")
endif()

# A parameter's description after "#" may hold anything, a list's separator among it.
string(REGEX REPLACE "[ ]+#[^\n]*" "" listed "${listed}")
string(REPLACE ";" "" listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")

# The filters in the order listed, each with its number of cases.
set(filters)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*\\.)$")
    set(suite ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  ([^/]+)(/.*)?$" AND suite)
    if(CMAKE_MATCH_2)
      set(filter "${suite}${CMAKE_MATCH_1}/*")
    else()
      set(filter "${suite}*")
    endif()
    if(NOT DEFINED cases_${filter})
      list(APPEND filters ${filter})
      set(cases_${filter} 0)
    endif()
    math(EXPR cases_${filter} "${cases_${filter}} + 1")
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^Running main\\(\\) from ")
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests: not a suite or a test: '${line}'")
  endif()
endforeach()
if(NOT filters)
  message(FATAL_ERROR "${PROGRAM} lists no tests")
endif()

set(entries)
foreach(filter IN LISTS filters)
  string(APPEND entries
    "add_test([=[${filter}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${filter}]=])\n"
    "set_tests_properties([=[${filter}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKING_DIRECTORY}]=]"
    " COST ${cases_${filter}})\n")
endforeach()
file(WRITE ${OUTPUT} "${entries}")
