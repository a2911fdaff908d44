# SPDX-License-Identifier: BSD-2-Clause
#
#   cmake -DABIDW=abidw -DABIDIFF=abidiff -DLIBRARY=file -DPUBLIC=regex [-DALL_TYPES=ON]
#         -DBASELINE=file -DWORK=dir [-DUPDATE=ON] -P check_abi.cmake
#
# Describes the ABI of the shared object LIBRARY with abidw: its exported functions with
# their version nodes and signatures, and the types of its public headers (those whose
# paths in the debug information match PUBLIC) that they reach; with ALL_TYPES every type
# of the public headers, reached or not, as callers cast the codec's byte buffers to its
# records. Then compares the description with BASELINE with abidiff: any difference fails,
# additions included, until the baseline is made again on purpose. With UPDATE, writes the
# description to BASELINE instead.
cmake_minimum_required(VERSION 3.20)

get_filename_component(name ${BASELINE} NAME_WE)
file(MAKE_DIRECTORY ${WORK})
# Types defined elsewhere are left out of the description. Those the debug information
# declares without a place (the C++ library's, the C library's own) stay in it, as
# dropping them breaks abidw, and are not compared.
set(dropped ${WORK}/${name}.dropped)
file(WRITE ${dropped} "[suppress_type]\n  source_location_not_regexp = ${PUBLIC}\n  drop = yes\n")
set(ignored ${WORK}/${name}.ignored)
file(WRITE ${ignored} "[suppress_type]\n  source_location_not_regexp = ${PUBLIC}\n"
  "[suppress_type]\n  name_regexp = ::\n[suppress_type]\n  name_regexp = ^(__|_IO_|_G_)\n")
set(all_types)
set(non_reachable)
if(ALL_TYPES)
  set(all_types --load-all-types)
  set(non_reachable --non-reachable-types)
endif()
set(current ${WORK}/${name}.abi)
execute_process(
  COMMAND ${ABIDW} ${all_types} --no-corpus-path --suppressions ${dropped} ${LIBRARY}
  OUTPUT_FILE ${current} ERROR_VARIABLE problem RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "abidw failed (${status}) on ${LIBRARY}: ${problem}")
endif()

if(UPDATE)
  file(COPY_FILE ${current} ${BASELINE})
  message(STATUS "the ABI of ${LIBRARY} written to ${BASELINE}")
  return()
endif()
if(NOT EXISTS ${BASELINE})
  message(FATAL_ERROR "no ABI baseline ${BASELINE}: make it with the abi-baseline target")
endif()
execute_process(
  COMMAND ${ABIDIFF} ${non_reachable} --suppressions ${ignored} ${BASELINE} ${current}
  OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
if(status EQUAL 0)
  return()
elseif(NOT status MATCHES "^[0-9]+$")
  message(FATAL_ERROR "abidiff failed (${status}):\n${report}")
endif()
# abidiff's status is a set of bits: 1 an error of its own, 4 a change, 8 one that breaks
# callers built against the baseline.
math(EXPR breaks "${status} & 8")
math(EXPR failed "${status} & 3")
if(failed)
  message(FATAL_ERROR "abidiff failed (${status}):\n${report}")
elseif(breaks)
  set(verdict "breaks the ABI of the baseline")
else()
  set(verdict "changes the ABI without breaking it")
endif()
message(FATAL_ERROR "${LIBRARY} ${verdict} (${BASELINE}):\n${report}\n"
  "When the change is meant (a new function goes into a version node of its own; a record "
  "that changes is a new major version), write the baseline again with "
  "`cmake --build <build> --target abi-baseline` and commit it.")
