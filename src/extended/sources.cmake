# The sources of the TLV and message types beyond the core, for the JSON library (all of
# them) and for the test build (the binary formats alone, with its counting allocator).
set(CORVEX_EXTENDED_FAMILIES base onboarding radio services)
set(CORVEX_EXTENDED_FORMAT_SOURCES)
set(CORVEX_EXTENDED_JSON_SOURCES ${CMAKE_CURRENT_LIST_DIR}/lookup.cpp ${CMAKE_CURRENT_LIST_DIR}/rules.cpp)
foreach(family ${CORVEX_EXTENDED_FAMILIES})
  list(APPEND CORVEX_EXTENDED_FORMAT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${family}.cpp)
  list(APPEND CORVEX_EXTENDED_JSON_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${family}_json.cpp)
endforeach()
