# Runs the player on a data folder that must be refused: exit status 1 and the
# player's message, and no crash.
execute_process(COMMAND ${PLAYER} ${DATA} 3 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "expected exit status 1, got '${status}'\n${out}${err}")
endif()
string(FIND "${out}${err}" "No mainData file was found, quitting player!" found)
if(found EQUAL -1)
  message(FATAL_ERROR "missing the start-up message:\n${out}${err}")
endif()
