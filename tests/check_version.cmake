# SPDX-License-Identifier: BSD-2-Clause
#
#   cmake -DVERSION=x.y.z [-DTOOL=corvex] [-DJSON_LIBRARY=file] [-DPYTHON=python3
#         -DPACKAGE=dir] -P check_version.cmake
#
# Everything that says a version says VERSION, the project's: the tool's --version, the
# JSON library's corvex_json_version() and the Python package's __version__ (from PACKAGE,
# with JSON_LIBRARY), whichever of them this build has.
function(expect what said)
  if(NOT said STREQUAL VERSION)
    message(FATAL_ERROR "${what} says the version is '${said}', not ${VERSION}")
  endif()
  message(STATUS "${what}: ${said}")
endfunction()

# (A semicolon would split an argument here: the Python lines are on lines of their own.)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

if(TOOL)
  run(${TOOL} --version)
  string(REGEX REPLACE "^corvex " "" said "${output}")
  expect("corvex --version" "${said}")
endif()
if(JSON_LIBRARY AND PYTHON)
  run(${PYTHON} -c "import ctypes, sys
version = ctypes.CDLL(sys.argv[1]).corvex_json_version
version.restype = ctypes.c_char_p
print(version().decode())" ${JSON_LIBRARY})
  expect("corvex_json_version()" "${output}")
  run(${CMAKE_COMMAND} -E env PYTHONPATH=${PACKAGE} CORVEX_LIBRARY=${JSON_LIBRARY}
      PYTHONDONTWRITEBYTECODE=1 ${PYTHON} -c "import corvex\nprint(corvex.__version__)")
  expect("corvex.__version__" "${output}")
endif()
