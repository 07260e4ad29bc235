# Runs the terrain sample on both OpenGL ES devices: each run must rest the
# ball on the terrain and draw a frame that is not blank.
if(NOT DEFINED PYTHON)
  set(PYTHON python3)
endif()
foreach(device GLES3 GLES2)
  set(run ${OUT}/${device})
  set(environment)
  if(device STREQUAL "GLES2")
    set(environment MESA_GLES_VERSION_OVERRIDE=2.0)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment}
                          ${CMAKE_COMMAND} -DPLAYER=${PLAYER} -DBUILDER=${BUILDER} -DDESCRIPTION=${DESCRIPTION}
                          -DDATA=${run}/Data -DFRAMES=250
                          "-DEXTRA=--gles;--screenshot;245;${run}/Frame.png"
                          -DEXPECT_PNG=${run}/Frame.png -DEXPECT_PNG_SIZE=1024x768
                          "-DEXPECT_REGEX=The ball rests at \\(1[56]\\.[0-9]+, [0-9.]+, 1[56]\\.[0-9]+\\), 0\\.(4[5-9]|5[0-5]) above the terrain"
                          -P ${ROOT}/Classes/Tests/RunDemoFolder.cmake
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${device}: ${out}${err}")
  endif()
  # The bowl's bottom, below the ball: the grass layer.
  execute_process(COMMAND ${PYTHON} -S ${CMAKE_CURRENT_LIST_DIR}/frame-not-blank.py ${run}/Frame.png 512,300=green
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${device}: ${out}${err}")
  endif()
  message(STATUS "${device}: ${out}")
endforeach()
