# SPDX-License-Identifier: BSD-2-Clause
#
#   cmake -DSOURCE=dir -DBUILD=dir -DWORK=dir -DVERSION=x.y.z -DCONFIGURED=prefix
#         -DGENERATOR=name -DC_COMPILER=cc -DCXX_COMPILER=c++ -P check_consumers.cmake
#
# Installs the finished build BUILD (configured for the prefix CONFIGURED) into a scratch
# prefix under WORK with `cmake --install --prefix`, nothing rebuilt, and builds consumer.c
# against each library kind it holds, shared object and static archive, the three usual
# ways: find_package, pkg-config and plain -I/-L flags (and json_consumer.c against the
# JSON library by the first two). Each consumer must run and print VERSION; a shared one
# must load the library from the prefix, a static one must not load it at all, and the
# installed tools must find the installed libraries with no LD_LIBRARY_PATH. Then corvex
# is built once more as a part of the consumer's project, and BUILD is installed staged,
# as packages are made.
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
  # A program loads the corvex libraries it links (libcorvex, libcorvex-json or both), each
  # from the prefix.
  string(REGEX MATCHALL "libcorvex(-json)?\\.so[^ ]* => [^ ]+" resolved "${loaded}")
  if(shared)
    if(NOT resolved)
      message(FATAL_ERROR "${program} loads no corvex library:\n${loaded}")
    endif()
    foreach(library IN LISTS resolved)
      string(FIND "${library}" " => ${prefix}/" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${program} does not load ${library} from ${prefix}:\n${loaded}")
      endif()
    endforeach()
  elseif(loaded MATCHES "libcorvex\\.so")
    message(FATAL_ERROR "${program} loads libcorvex although it was linked statically:\n${loaded}")
  endif()
endfunction()

function(expect_consumer program shared prefix libdir)
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir} ${program})
  if(NOT output STREQUAL "corvex ${VERSION} ${VERSION}\n")
    message(FATAL_ERROR "${program} printed '${output}', not the version ${VERSION}")
  endif()
  expect_library_source(${program} ${shared} ${prefix} LD_LIBRARY_PATH=${libdir})
endfunction()

# The JSON library is a shared object in every build; it says the version it was built as.
function(expect_json_consumer program libdir)
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir} ${program})
  if(NOT output MATCHES "^corvex-json ${VERSION}\n{\"tlv_type\":1,")
    message(FATAL_ERROR "${program} printed '${output}', not its version and the TLV as JSON")
  endif()
endfunction()

set(strict_c11 -std=c11 -Wall -Wextra -Wpedantic -Werror)
set(consumer ${CMAKE_CURRENT_LIST_DIR}/consumer.c)
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

file(GLOB_RECURSE pc_file ${prefix}/corvex.pc)
if(NOT pc_file)
  message(FATAL_ERROR "no corvex.pc under ${prefix}")
endif()
get_filename_component(pc_directory ${pc_file} DIRECTORY)
get_filename_component(libdir ${pc_directory} DIRECTORY)
if(NOT EXISTS ${prefix}/share/doc/corvex/LICENSE)
  message(FATAL_ERROR "the licence is not installed")
endif()
set(kinds)
set(has_shared OFF)
if(EXISTS ${libdir}/libcorvex.so)
  list(APPEND kinds shared)
  set(has_shared ON)
endif()
if(EXISTS ${libdir}/libcorvex.a)
  list(APPEND kinds static)
endif()
if(NOT kinds)
  message(FATAL_ERROR "neither libcorvex.so nor libcorvex.a is installed in ${libdir}")
endif()
message(STATUS "consuming the ${kinds} library installed from ${BUILD}")

# find_package, in a project of its own: corvex::corvex, corvex::static and corvex::json.
run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK}/find_package -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DVERSION=${VERSION})
run(${CMAKE_COMMAND} --build ${WORK}/find_package)
expect_consumer(${WORK}/find_package/consumer ${has_shared} ${prefix} ${libdir})
if("static" IN_LIST kinds)
  expect_consumer(${WORK}/find_package/static_consumer OFF ${prefix} ${libdir})
elseif(EXISTS ${WORK}/find_package/static_consumer)
  message(FATAL_ERROR "corvex::static is exported, but no archive is installed")
endif()
expect_json_consumer(${WORK}/find_package/json_consumer ${libdir})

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
foreach(kind IN LISTS kinds)
  string(COMPARE EQUAL ${kind} shared shared)
  if(shared)
    run(${pkg_config} --cflags --libs corvex)
    separate_arguments(flags UNIX_COMMAND "${output}")
  else()
    # Beside a shared object the linker takes the archive only when told to.
    run(${pkg_config} --static --cflags --libs corvex)
    separate_arguments(flags UNIX_COMMAND "-Wl,-Bstatic ${output} -Wl,-Bdynamic")
  endif()
  run(${C_COMPILER} ${strict_c11} ${consumer} ${flags} -o ${WORK}/${kind}_consumer_pkg_config)
  expect_consumer(${WORK}/${kind}_consumer_pkg_config ${shared} ${prefix} ${libdir})
endforeach()
run(${pkg_config} --cflags --libs corvex-json)
separate_arguments(flags UNIX_COMMAND "${output}")
run(${C_COMPILER} ${strict_c11} ${CMAKE_CURRENT_LIST_DIR}/json_consumer.c ${flags}
    -o ${WORK}/json_consumer_pkg_config)
expect_json_consumer(${WORK}/json_consumer_pkg_config ${libdir})

# Plain flags.
foreach(kind IN LISTS kinds)
  string(COMPARE EQUAL ${kind} shared shared)
  if(shared)
    set(library -lcorvex)
  else()
    set(library -l:libcorvex.a)
  endif()
  run(${C_COMPILER} ${strict_c11} -I${prefix}/include ${consumer} -L${libdir} ${library}
      -o ${WORK}/${kind}_consumer_plain)
  expect_consumer(${WORK}/${kind}_consumer_plain ${shared} ${prefix} ${libdir})
endforeach()

# The installed tools find every library of the project they load inside the prefix.
file(GLOB tools ${prefix}/bin/*)
if(NOT tools)
  message(FATAL_ERROR "no tool is installed in ${prefix}/bin")
endif()
foreach(tool IN LISTS tools)
  loaded_objects(${tool})
  string(REGEX MATCHALL "libcorvex[^ ]*\\.so[^ ]* => [^ ]+" resolved "${loaded}")
  if(NOT resolved)
    message(FATAL_ERROR "${tool} loads none of the project's libraries:\n${loaded}")
  endif()
  foreach(library IN LISTS resolved)
    if(NOT library MATCHES " => ${prefix}/")
      message(FATAL_ERROR "${tool} does not load ${library} from ${prefix}:\n${loaded}")
    endif()
  endforeach()
endforeach()

# A parent project that builds corvex as a part of itself gets the library alone (static,
# as the parent did not ask for shared libraries) and none of corvex's own programs. The
# JSON library is left out here: it is consumed above.
set(work ${WORK}/subproject)
run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${work} -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCORVEX_SOURCE=${SOURCE} -DCORVEX_JSON=OFF)
run(${CMAKE_COMMAND} --build ${work})
expect_consumer(${work}/consumer OFF ${work} ${work})
foreach(program_directory tests tools examples fuzz bench)
  if(EXISTS ${work}/corvex/${program_directory})
    message(FATAL_ERROR "a parent project also gets corvex's ${program_directory}")
  endif()
endforeach()

# A staged install, as packages are made: everything lands under DESTDIR, and the
# pkg-config file names the configured prefix, not the staging directory.
set(stage ${WORK}/stage)
run(${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD})
file(GLOB_RECURSE staged_pc_file ${stage}/corvex.pc)
string(FIND "${staged_pc_file}" "${stage}${CONFIGURED}/" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the staged install put corvex.pc at '${staged_pc_file}'")
endif()
file(STRINGS ${staged_pc_file} staged_prefix REGEX "^prefix=")
if(NOT staged_prefix STREQUAL "prefix=${CONFIGURED}")
  message(FATAL_ERROR "the staged corvex.pc says '${staged_prefix}', not prefix=${CONFIGURED}")
endif()
