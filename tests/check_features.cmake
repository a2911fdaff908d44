# SPDX-License-Identifier: BSD-2-Clause
#
#   cmake -DSOURCE=dir -DWORK=dir -DGENERATOR=name -P check_features.cmake
#
# Configures SOURCE (nothing is built) with the optional parts asked for in several ways:
# ON stops the configuration naming the package that is missing, AUTO goes on and says what
# it left out and why, OFF leaves the part out, and any other value is refused.
cmake_minimum_required(VERSION 3.20)

# configured(name status pattern arguments...): the configuration ends with `status` (0 or
# "failed") and its output matches `pattern`.
function(configured name status pattern)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${name} -G ${GENERATOR}
            -DCORVEX_TESTS=OFF -DCORVEX_BENCHMARKS=OFF ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status STREQUAL "failed" AND result EQUAL 0)
    message(FATAL_ERROR "${name}: the configuration went on:\n${out}")
  elseif(status EQUAL 0 AND NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: the configuration failed (${result}):\n${out}")
  endif()
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  if(NOT flat MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: the configuration does not say '${pattern}':\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(no_json_parser -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON)
configured(json_on_without_parser failed
  "CORVEX_JSON=ON, but libcorvex-json needs what is not found: nlohmann-json \\(nlohmann-json3-dev\\)"
  ${no_json_parser} -DCORVEX_JSON=ON)
configured(json_auto_without_parser 0
  "left out: libcorvex-json, for want of nlohmann-json .*corvex leaves out: libcorvex-json"
  ${no_json_parser})
configured(tool_on_without_json failed
  "CORVEX_TOOL=ON, but the corvex tool needs what is not found: libcorvex-json \\(CORVEX_JSON\\)"
  -DCORVEX_JSON=OFF -DCORVEX_TOOL=ON)
configured(tool_off 0 "builds: libcorvex \\(shared\\); libcorvex-json -- corvex leaves out: the corvex tool \\(CORVEX_TOOL=OFF\\)"
  -DCORVEX_TOOL=OFF)
configured(both_kinds 0 "builds: libcorvex \\(shared and static\\)" -DCORVEX_SHARED_AND_STATIC=ON
  -DCORVEX_TOOL=OFF)
configured(unknown_value failed "CORVEX_TOOL is 'maybe': it takes AUTO, ON or OFF" -DCORVEX_TOOL=maybe)
file(REMOVE_RECURSE ${WORK})
