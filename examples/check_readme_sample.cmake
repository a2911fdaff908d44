# SPDX-License-Identifier: BSD-2-Clause
# Fails unless the README's C code block is exactly the text of SAMPLE, so the sample a
# newcomer copies is the one the build compiles and the tests run.
file(READ ${README} readme)
file(READ ${SAMPLE} sample)
string(FIND "${readme}" "```c\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README} has no ```c block")
endif()
math(EXPR start "${start} + 5")
string(SUBSTRING "${readme}" ${start} -1 rest)
string(FIND "${rest}" "```" end)
string(SUBSTRING "${rest}" 0 ${end} shown)
if(NOT shown STREQUAL sample)
  message(FATAL_ERROR "the README's C sample differs from ${SAMPLE}; paste the file in")
endif()
