# Runs the demo folder (RunDemoFolder.cmake) with its audio written to WAV,
# then checks the file's length and the level of the demo's tone in it.
file(REMOVE ${WAV})
include(${CMAKE_CURRENT_LIST_DIR}/RunDemoFolder.cmake)
if(NOT EXISTS ${WAV})
  message(FATAL_ERROR "the run wrote no ${WAV}")
endif()
execute_process(COMMAND ${PYTHON} -S ${CHECKER} ${WAV} ${WAV_FRAMES} 48000 ${WINDOWS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the mixed audio is not the demo's:\n${out}${err}")
endif()
