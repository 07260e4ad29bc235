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
# EXTRA: further arguments of the run (an input replay, a sandbox).
execute_process(COMMAND ${PLAYER} ${folder} ${FRAMES} --headless ${EXTRA} WORKING_DIRECTORY ${parent} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "expected exit status 0, got '${status}'\n${out}${err}")
endif()
# The run's own story is on standard output; errors would be on standard error.
foreach(text "Ran ${FRAMES} frames" ${EXPECT_TEXT})
  string(FIND "${out}" "${text}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "missing \"${text}\" on standard output:\n${out}\nstandard error:\n${err}")
  endif()
endforeach()
# Every class of the folder is one the player has (its preload tables among them).
# (The GL start-up lists the driver's extensions; one is named "no_error". The
# built-in error shader is named in the notice that its GL programs do not run
# on the device of a run without GL.)
string(REPLACE "GL_KHR_no_error" "" checked "${out}${err}")
string(REPLACE "'Hidden/InternalErrorShader'" "" checked "${checked}")
foreach(text "error" "Error" "Exception" "Could not produce class")
  string(FIND "${checked}" "${text}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "the run reported a failure (\"${text}\"):\n${out}${err}")
  endif()
endforeach()
message(STATUS "${out}${err}")
