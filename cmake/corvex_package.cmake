# SPDX-License-Identifier: BSD-2-Clause
#
# corvex_package_library(TARGET NAME name PKG_CONFIG file DESCRIPTION text HEADERS header...)
#
# Makes TARGET one of the installed libraries: consumers in the tree, through
# find_package(corvex) and through pkg-config all reach it as corvex::NAME and FILE.pc,
# shared or static as it was made. HEADERS are paths under include/.
function(corvex_package_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;PKG_CONFIG;DESCRIPTION" "HEADERS")
  add_library(corvex::${arg_NAME} ALIAS ${target})
  # A library needs no run path of its own: only the programs get one.
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${arg_NAME}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "")
  install(TARGETS ${target} EXPORT corvexTargets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  foreach(header IN LISTS arg_HEADERS)
    get_filename_component(subdirectory "${header}" DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/include/${header}
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${subdirectory})
  endforeach()
  # The pkg-config file is written when installing: its prefix is then the real one, also
  # when `cmake --install --prefix` overrides the configured prefix.
  install(CODE "
    set(pc_template [[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/library.pc.in]])
    set(pc_output [[${PROJECT_BINARY_DIR}/pkgconfig/${arg_PKG_CONFIG}.pc]])
    set(pc_name [[${arg_PKG_CONFIG}]])
    set(pc_description [[${arg_DESCRIPTION}]])
    set(pc_version [[${PROJECT_VERSION}]])
    set(pc_library [[$<TARGET_FILE_BASE_NAME:${target}>]])
    set(pc_libdir [[${CMAKE_INSTALL_LIBDIR}]])
    set(pc_includedir [[${CMAKE_INSTALL_INCLUDEDIR}]])
    include([[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_pkg_config.cmake]])")
endfunction()
