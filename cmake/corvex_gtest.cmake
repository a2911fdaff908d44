# SPDX-License-Identifier: BSD-2-Clause
#
#   corvex_gtest_suites(TARGET)
#
# Registers the GoogleTest program TARGET with CTest by its suites, as they are listed once
# it is built: one entry per test suite, and one per parameterised test of a suite, each
# running its cases with --gtest_filter. Every case still runs and a failing one is named in
# the entry's output, for one start of the program per suite instead of one per case (a
# thousand starts a run, and a sanitized start is slow). An entry's cost is its number of
# cases, so that the largest start first.
set(CORVEX_GTEST_LIST ${CMAKE_CURRENT_LIST_DIR}/gtest_list.cmake)

function(corvex_gtest_suites target)
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUTPUT=${listed}
            -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -P ${CORVEX_GTEST_LIST}
    BYPRODUCTS ${listed}
    VERBATIM)
  # Before the program is built CTest shows one entry that fails, rather than none.
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include}
    "if(EXISTS \"${listed}\")\n"
    "  include(\"${listed}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
