# SPDX-License-Identifier: BSD-2-Clause
#
# The optional parts of the build, each chosen by an AUTO / ON / OFF cache entry:
#
#   corvex_feature(OPTION DEFAULT "what it builds")
#       declares OPTION (DEFAULT is AUTO, ON or OFF; a boolean value is taken as ON or OFF).
#   corvex_feature_decide(OPTION [MISSING what...])
#       sets OPTION_CHOICE (AUTO, ON or OFF) and OPTION_BUILT: OFF leaves the part out; ON builds it and stops the configuration
#       naming what is missing; AUTO builds it when nothing is missing and says what it
#       left out otherwise. Each MISSING entry names a requirement the way a user installs
#       it ("libpcap (libpcap-dev)").
#   corvex_feature_subdirectory(OPTION directory)
#       adds the directory that decides OPTION, unless OPTION is OFF: a part left out on
#       purpose is not even looked for.
#   corvex_feature_summary()
#       one line of what is built and one of what is left out, and why.

function(corvex_feature option default what)
  set(${option} ${default} CACHE STRING "${what}: AUTO (when what it needs is found), ON or OFF")
  set_property(CACHE ${option} PROPERTY STRINGS AUTO ON OFF)
  set_property(GLOBAL PROPERTY ${option}_WHAT "${what}")
endfunction()

function(corvex_feature_choice option out)
  string(TOUPPER "${${option}}" value)
  if(value STREQUAL "AUTO")
    set(choice AUTO)
  elseif(value MATCHES "^(ON|YES|TRUE|Y|1)$")
    set(choice ON)
  elseif(value MATCHES "^(OFF|NO|FALSE|N|0)$")
    set(choice OFF)
  else()
    message(FATAL_ERROR "${option} is '${${option}}': it takes AUTO, ON or OFF")
  endif()
  set(${out} ${choice} PARENT_SCOPE)
endfunction()

function(corvex_feature_decide option)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MISSING")
  corvex_feature_choice(${option} choice)
  get_property(what GLOBAL PROPERTY ${option}_WHAT)
  list(JOIN arg_MISSING ", " missing)
  if(choice STREQUAL "OFF")
    set(built OFF)
    set(why "${option}=OFF")
  elseif(missing)
    if(choice STREQUAL "ON")
      message(FATAL_ERROR "${option}=ON, but ${what} needs what is not found: ${missing}")
    endif()
    set(built OFF)
    set(why "for want of ${missing}")
  else()
    set(built ON)
  endif()
  if(built)
    set_property(GLOBAL APPEND PROPERTY CORVEX_FEATURES_BUILT "${what}")
  else()
    set_property(GLOBAL APPEND PROPERTY CORVEX_FEATURES_LEFT_OUT "${what} (${why})")
    if(NOT choice STREQUAL "OFF")
      message(STATUS "left out: ${what}, for want of ${missing}; ${option}=ON makes this an error")
    endif()
  endif()
  set(${option}_BUILT ${built} PARENT_SCOPE)
  set(${option}_CHOICE ${choice} PARENT_SCOPE)
endfunction()

function(corvex_feature_subdirectory option directory)
  corvex_feature_choice(${option} choice)
  if(choice STREQUAL "OFF")
    corvex_feature_decide(${option})
  else()
    add_subdirectory(${directory})
  endif()
endfunction()

function(corvex_feature_summary)
  get_property(built GLOBAL PROPERTY CORVEX_FEATURES_BUILT)
  get_property(left_out GLOBAL PROPERTY CORVEX_FEATURES_LEFT_OUT)
  list(JOIN built "; " built)
  list(JOIN left_out "; " left_out)
  message(STATUS "corvex ${PROJECT_VERSION} builds: ${built}")
  if(left_out)
    message(STATUS "corvex leaves out: ${left_out}")
  endif()
endfunction()
