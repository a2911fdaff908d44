# SPDX-License-Identifier: BSD-2-Clause
#
# Runs at install time (see corvex_package_library): writes one pkg-config file for the
# prefix being installed into and installs it, DESTDIR included.
set(prefix "${CMAKE_INSTALL_PREFIX}")
foreach(directory libdir includedir)
  if(IS_ABSOLUTE "${pc_${directory}}")
    set(${directory} "${pc_${directory}}")
  else()
    set(${directory} "\${prefix}/${pc_${directory}}")
  endif()
endforeach()
configure_file("${pc_template}" "${pc_output}" @ONLY)
string(REPLACE "\${prefix}" "${prefix}" pkgconfig_directory "${libdir}/pkgconfig")
file(INSTALL "${pc_output}" DESTINATION "${pkgconfig_directory}")
