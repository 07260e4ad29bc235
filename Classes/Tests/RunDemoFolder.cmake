# Builds a data folder from a checked-in description and runs the player on it
# for a few frames: it must start, run every frame and exit with status 0.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${BUILDER} ${DESCRIPTION} ${DATA} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "building the data folder failed ('${status}'):\n${out}${err}")
endif()
# The folder is named relative to the working directory, as a user types it.
get_filename_component(parent ${DATA} DIRECTORY)
get_filename_component(folder ${DATA} NAME)
execute_process(COMMAND ${PLAYER} ${folder} ${FRAMES} WORKING_DIRECTORY ${parent} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "expected exit status 0, got '${status}'\n${out}${err}")
endif()
string(FIND "${out}${err}" "Ran ${FRAMES} frames" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the player did not run ${FRAMES} frames:\n${out}${err}")
endif()
message(STATUS "${out}${err}")
