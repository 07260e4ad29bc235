# Builds the demo data folder, runs the player on it headless through OpenGL
# ES for FRAMES frames with a screenshot of frame SHOT, and checks PIXELS
# (x,y=r,g,b from the top-left) of the picture with the PNG pixel checker.
file(REMOVE_RECURSE ${DATA})
file(REMOVE ${PNG})
execute_process(COMMAND ${BUILDER} ${DESCRIPTION} ${DATA} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "building the data folder failed ('${status}'):\n${out}${err}")
endif()
execute_process(COMMAND ${PLAYER} ${DATA} ${FRAMES} --headless --gles --screenshot ${SHOT} ${PNG}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0" OR NOT EXISTS ${PNG})
  message(FATAL_ERROR "the run failed ('${status}') or wrote no ${PNG}:\n${out}${err}")
endif()
execute_process(COMMAND ${PYTHON} -S ${CHECKER} ${PNG} ${PIXELS} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the demo frame does not show the expected colours:\n${out}${err}")
endif()
