# Builds a data folder from a checked-in description and runs the player on it
# for a few frames: it must start, run every frame and exit with status 0.
file(REMOVE_RECURSE ${DATA})
if(DEFINED EXPECT_PNG)
  file(REMOVE ${EXPECT_PNG})
endif()
# PROBE: the probe behaviour's fields (JSON members); the run is of the demo
# with the probe on its player.
if(DEFINED PROBE)
  execute_process(COMMAND ${CMAKE_COMMAND} -DDESCRIPTION=${DESCRIPTION} -DOUT=${DATA}.json "-DFIELDS=${PROBE}"
                          -P ${CMAKE_CURRENT_LIST_DIR}/ProbeDescription.cmake RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the probe could not be added to ${DESCRIPTION}")
  endif()
  set(DESCRIPTION ${DATA}.json)
endif()
execute_process(COMMAND ${BUILDER} ${DESCRIPTION} ${DATA} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "building the data folder failed ('${status}'):\n${out}${err}")
endif()
# The folder is named relative to the working directory, as a user types it.
# RUN_FROM: run from that folder instead, with the player, the data folder and
# the screenshot (SCREENSHOT_FRAME, written to EXPECT_PNG) named relative to
# it, as the README's run command names them from the repository's root.
if(DEFINED RUN_FROM)
  set(parent ${RUN_FROM})
  file(RELATIVE_PATH folder ${RUN_FROM} ${DATA})
  file(RELATIVE_PATH program ${RUN_FROM} ${PLAYER})
  set(program ./${program})
  if(DEFINED SCREENSHOT_FRAME)
    file(RELATIVE_PATH shot ${RUN_FROM} ${EXPECT_PNG})
    list(APPEND EXTRA --screenshot ${SCREENSHOT_FRAME} ${shot})
  endif()
else()
  get_filename_component(parent ${DATA} DIRECTORY)
  get_filename_component(folder ${DATA} NAME)
  set(program ${PLAYER})
endif()
# EXTRA: further arguments of the run (an input replay, a sandbox).
execute_process(COMMAND ${program} ${folder} ${FRAMES} --headless ${EXTRA} WORKING_DIRECTORY ${parent} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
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
# EXPECT_REGEX: patterns standard output must match.
foreach(pattern ${EXPECT_REGEX})
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "standard output does not match \"${pattern}\":\n${out}\nstandard error:\n${err}")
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
# EXPECT_PNG: a PNG file the run wrote, of EXPECT_PNG_SIZE (<width>x<height>).
if(DEFINED EXPECT_PNG)
  if(NOT EXISTS ${EXPECT_PNG})
    message(FATAL_ERROR "the run wrote no ${EXPECT_PNG}:\n${out}${err}")
  endif()
  # The signature, then the header chunk's length and name, width and height.
  file(READ ${EXPECT_PNG} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 32 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a0000000d49484452")
    message(FATAL_ERROR "${EXPECT_PNG} is not a PNG file (starts ${head})")
  endif()
  string(SUBSTRING "${head}" 32 8 width)
  string(SUBSTRING "${head}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT "${width}x${height}" STREQUAL "${EXPECT_PNG_SIZE}")
    message(FATAL_ERROR "${EXPECT_PNG} is ${width}x${height}, expected ${EXPECT_PNG_SIZE}")
  endif()
  # Screenshots are opaque: 8-bit RGB (colour type 2), whatever alpha the frame left.
  file(READ ${EXPECT_PNG} type OFFSET 24 LIMIT 2 HEX)
  if(NOT type STREQUAL "0802")
    message(FATAL_ERROR "${EXPECT_PNG} is not an 8-bit RGB picture (bit depth and colour type ${type})")
  endif()
endif()
# EXPECT_PIXELS: "<x>,<y>=<r>,<g>,<b>" colours of EXPECT_PNG (from its top left).
if(DEFINED EXPECT_PIXELS)
  execute_process(COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/../../scripts/png-pixels.py ${EXPECT_PNG} ${EXPECT_PIXELS}
                  RESULT_VARIABLE status OUTPUT_VARIABLE pixels ERROR_VARIABLE pixels)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${EXPECT_PNG} does not show the expected picture:\n${pixels}")
  endif()
endif()
message(STATUS "${out}${err}")
