# SPDX-License-Identifier: BSD-2-Clause
#
#   cmake -DSOURCE=dir -DWORK=dir -DVERSION=x.y.z -DGENERATOR=name -DC_COMPILER=cc
#         -DCXX_COMPILER=c++ -P check_consumers.cmake
#
# Builds corvex from SOURCE twice, shared and static, the way a packager would (no tests),
# installs each into a scratch prefix under WORK with `cmake --install --prefix`, and
# builds consumer.c against it the three usual ways: find_package, pkg-config and plain
# -I/-L flags (and json_consumer.c against the JSON library by the first two); then once more with corvex as a part of the consumer's project. Each
# consumer must run and print VERSION; a shared one must load the library from the
# prefix, a static one must not load it at all, and the installed tools must find the
# installed library with no LD_LIBRARY_PATH.
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# What the dynamic loader resolves for `program` (nothing of it runs).
function(loaded_objects program)
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH LD_TRACE_LOADED_OBJECTS=1 ${ARGN} ${program})
  set(loaded "${output}" PARENT_SCOPE)
endfunction()

function(expect_library_source program shared prefix)
  loaded_objects(${program} ${ARGN})
  string(REGEX MATCH "libcorvex\\.so[^ ]* => [^ ]+" resolved "${loaded}")
  if(shared)
    string(FIND "${resolved}" " => ${prefix}/" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${program} does not load libcorvex from ${prefix}:\n${loaded}")
    endif()
  elseif(loaded MATCHES "libcorvex\\.so")  # libcorvex-json is shared in every build
    message(FATAL_ERROR "${program} loads libcorvex although it was linked statically:\n${loaded}")
  endif()
endfunction()

# The JSON library is a shared object in every build.
function(expect_json_consumer program libdir)
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir} ${program})
  if(NOT output MATCHES "^{\"tlv_type\":1,")
    message(FATAL_ERROR "${program} printed '${output}', not the TLV as JSON")
  endif()
endfunction()

function(expect_consumer program shared prefix libdir)
  set(environment ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir})
  run(${environment} ${program})
  if(NOT output STREQUAL "corvex ${VERSION} ${VERSION}\n")
    message(FATAL_ERROR "${program} printed '${output}', not the version ${VERSION}")
  endif()
  expect_library_source(${program} ${shared} ${prefix} LD_LIBRARY_PATH=${libdir})
endfunction()

# Configured with one prefix and installed into another, as `cmake --install --prefix` does.
set(configured /opt/corvex)
set(strict_c11 -std=c11 -Wall -Wextra -Wpedantic -Werror)
set(consumer ${CMAKE_CURRENT_LIST_DIR}/consumer.c)
foreach(shared ON OFF)
  set(work ${WORK}/shared-${shared})
  set(prefix ${work}/prefix)
  file(REMOVE_RECURSE ${work})
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${work}/corvex -G ${GENERATOR}
      -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=${shared} -DCMAKE_INSTALL_PREFIX=${configured}
      -DCORVEX_TESTS=OFF -DCORVEX_BENCHMARKS=OFF)
  run(${CMAKE_COMMAND} --build ${work}/corvex --parallel 4)
  run(${CMAKE_COMMAND} --install ${work}/corvex --prefix ${prefix})

  file(GLOB_RECURSE pc_file ${prefix}/corvex.pc)
  if(NOT pc_file)
    message(FATAL_ERROR "no corvex.pc under ${prefix}")
  endif()
  get_filename_component(pc_directory ${pc_file} DIRECTORY)
  get_filename_component(libdir ${pc_directory} DIRECTORY)
  if(NOT EXISTS ${prefix}/share/doc/corvex/LICENSE)
    message(FATAL_ERROR "the licence is not installed")
  endif()

  # find_package, in a project of its own.
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${work}/find_package -G ${GENERATOR}
      -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DVERSION=${VERSION})
  run(${CMAKE_COMMAND} --build ${work}/find_package)
  expect_consumer(${work}/find_package/consumer ${shared} ${prefix} ${libdir})
  expect_json_consumer(${work}/find_package/json_consumer ${libdir})

  # pkg-config, seeing this prefix's files alone; the prefix is the one installed into.
  set(pkg_config ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${pc_directory} pkg-config)
  run(${pkg_config} --variable=prefix corvex)
  if(NOT output STREQUAL "${prefix}\n")
    message(FATAL_ERROR "corvex.pc names the prefix '${output}', not ${prefix}")
  endif()
  run(${pkg_config} --modversion corvex)
  if(NOT output STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "corvex.pc gives the version '${output}', not ${VERSION}")
  endif()
  if(shared)
    run(${pkg_config} --cflags --libs corvex)
  else()
    run(${pkg_config} --static --cflags --libs corvex)
  endif()
  separate_arguments(flags UNIX_COMMAND "${output}")
  run(${C_COMPILER} ${strict_c11} ${consumer} ${flags} -o ${work}/consumer_pkg_config)
  expect_consumer(${work}/consumer_pkg_config ${shared} ${prefix} ${libdir})

  run(${pkg_config} --cflags --libs corvex-json)
  separate_arguments(flags UNIX_COMMAND "${output}")
  run(${C_COMPILER} ${strict_c11} ${CMAKE_CURRENT_LIST_DIR}/json_consumer.c ${flags}
      -o ${work}/json_consumer_pkg_config)
  expect_json_consumer(${work}/json_consumer_pkg_config ${libdir})

  # Plain flags.
  run(${C_COMPILER} ${strict_c11} -I${prefix}/include ${consumer} -L${libdir} -lcorvex
      -o ${work}/consumer_plain)
  expect_consumer(${work}/consumer_plain ${shared} ${prefix} ${libdir})

  file(GLOB tools ${prefix}/bin/*)
  if(NOT tools)
    message(FATAL_ERROR "no tool is installed in ${prefix}/bin")
  endif()
  foreach(tool IN LISTS tools)
    expect_library_source(${tool} ${shared} ${prefix})
  endforeach()
endforeach()

# A parent project that builds corvex as a part of itself gets the library alone (static,
# as the parent did not ask for shared libraries) and none of corvex's own programs.
set(work ${WORK}/subproject)
file(REMOVE_RECURSE ${work})
run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${work} -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCORVEX_SOURCE=${SOURCE})
run(${CMAKE_COMMAND} --build ${work} --parallel 4)
expect_consumer(${work}/consumer OFF ${work} ${work})
foreach(program_directory tests tools examples fuzz bench)
  if(EXISTS ${work}/corvex/${program_directory})
    message(FATAL_ERROR "a parent project also gets corvex's ${program_directory}")
  endif()
endforeach()

# A staged install, as packages are made: everything lands under DESTDIR, and the
# pkg-config file names the configured prefix, not the staging directory.
set(stage ${WORK}/shared-ON/stage)
run(${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${WORK}/shared-ON/corvex)
file(GLOB_RECURSE staged_pc_file ${stage}/corvex.pc)
string(FIND "${staged_pc_file}" "${stage}${configured}/" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the staged install put corvex.pc at '${staged_pc_file}'")
endif()
file(STRINGS ${staged_pc_file} staged_prefix REGEX "^prefix=")
if(NOT staged_prefix STREQUAL "prefix=${configured}")
  message(FATAL_ERROR "the staged corvex.pc says '${staged_prefix}', not prefix=${configured}")
endif()
