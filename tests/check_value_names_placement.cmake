# The names of values belong to the layers that show records: the JSON library WITH holds
# them, the core LIBRARY none (its descriptions carry only which table names a field).
set(names "Client has joined the BSS|Multi-AP Controller")
file(STRINGS ${WITH} held REGEX "${names}")
if(NOT held)
  message(FATAL_ERROR "${WITH} holds no value names: the check looks for the wrong texts")
endif()
file(STRINGS ${LIBRARY} found REGEX "${names}")
if(found)
  message(FATAL_ERROR "${LIBRARY} holds value names: ${found}")
endif()
