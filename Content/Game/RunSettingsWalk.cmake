# Walks the settings screens of the game world headless and checks what they
# keep: the walk's replay goes through the screens' controls (ways to steer,
# volume bars, the language screen, the quality switches) in one process,
# which saves the profile as it leaves them; then a second process over the
# same saved data opens the screens again, and what they show must come from
# the saved values. The walk's trace (the screens shown, the state changes,
# the language set, the saves and the presses' sounds) and both end states
# (the save files' bytes, the last frame's digest) must match their goldens;
# a difference names the file, the line and both values.
#
#   cmake -DPLAYER=<orvex> -DDATA=<world data folder> -DWALK=<replay> -DWALK_FRAMES=<count>
#         -DREADBACK=<replay> -DREADBACK_FRAMES=<count> -DGOLDEN_TRACE=<file> -DGOLDEN_END=<file>
#         -DGOLDEN_READBACK=<file> [-DSHOTS=<frame,frame...> -DSHOT_NAME_<frame>=<what it shows>
#         -DSHOT_PROBES_<frame>=<probe|probe...>... -DPYTHON=<python3> -DPIXELS=<png-pixels.py>]
#         -DWORK=<folder> -P RunSettingsWalk.cmake
#
# SHOTS are frames of the second process, checked with scripts/png-pixels.py's
# probes. With ORVEX_UPDATE_GOLDEN=1 in the environment the goldens are
# written from this run (after a change meant to alter them; review the diff).

foreach(required PLAYER DATA WALK WALK_FRAMES READBACK READBACK_FRAMES GOLDEN_TRACE GOLDEN_END GOLDEN_READBACK WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunSettingsWalk.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/sandbox")
set(failures "")

# Runs the player over the shared sandbox; fails on a crash, a script
# exception or a screen element missing from the world.
function(play name replay frames)
  execute_process(COMMAND "${PLAYER}" "${DATA}" ${frames} --gles --replay "${replay}" --sandbox "${WORK}/sandbox"
                          --end-state "${WORK}/${name}.end" --trace-out "${WORK}/${name}.trace" ${ARGN}
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE ran OUTPUT_FILE "${WORK}/${name}.log"
                  ERROR_FILE "${WORK}/${name}.log")
  file(READ "${WORK}/${name}.log" log)
  if(NOT ran EQUAL 0 OR NOT EXISTS "${WORK}/${name}.end")
    message(FATAL_ERROR "the settings walk's ${name} run failed (${ran}):\n${log}")
  endif()
  if(log MATCHES "Exception|The menu scene has no HUD element|damaged file|Could not (save|load|read)")
    message(FATAL_ERROR "the settings walk's ${name} run reported faults (${WORK}/${name}.log)")
  endif()
endfunction()

# Adds a failure naming the first line where the file differs from its golden.
macro(compare golden got what)
  if("$ENV{ORVEX_UPDATE_GOLDEN}" STREQUAL "1")
    file(COPY_FILE "${got}" "${golden}")
    message(STATUS "the settings walk's ${what} was written to ${golden}")
  endif()
  file(STRINGS "${golden}" wantLines)
  file(STRINGS "${got}" gotLines)
  list(LENGTH wantLines wantCount)
  list(LENGTH gotLines gotCount)
  set(index 0)
  set(differs FALSE)
  while(index LESS wantCount OR index LESS gotCount)
    set(a "(the end of the file)")
    set(b "(the end of the file)")
    if(index LESS wantCount)
      list(GET wantLines ${index} a)
    endif()
    if(index LESS gotCount)
      list(GET gotLines ${index} b)
    endif()
    if(NOT a STREQUAL b)
      math(EXPR line "${index} + 1")
      string(APPEND failures "the settings walk's ${what} differs from ${golden} at line ${line}:\n"
                             "  golden: ${a}\n  run:    ${b}\n")
      break()
    endif()
    math(EXPR index "${index} + 1")
  endwhile()
endmacro()

play(walk "${WALK}" ${WALK_FRAMES})
# The walk's own lines of the trace: the frame loop's are left out.
file(STRINGS "${WORK}/walk.trace" walked
     REGEX "^[0-9]+ (menu\\.SetGameState|text\\.SetSelectedLanguage|profile\\.SaveIfNeeded|hud\\.AddHudElement|audio\\.PlayFx) ")
string(REPLACE ";" "\n" walked "${walked}")
file(WRITE "${WORK}/walk.steps" "${walked}\n")
compare("${GOLDEN_TRACE}" "${WORK}/walk.steps" "trace")
compare("${GOLDEN_END}" "${WORK}/walk.end" "end state")

set(shotOptions)
string(REPLACE "," ";" shots "${SHOTS}")
foreach(shot ${shots})
  list(APPEND shotOptions --screenshot ${shot} "${WORK}/readback-shot${shot}.png")
endforeach()
play(readback "${READBACK}" ${READBACK_FRAMES} ${shotOptions})
foreach(shot ${shots})
  string(REPLACE "|" ";" probes "${SHOT_PROBES_${shot}}")
  execute_process(COMMAND "${PYTHON}" "${PIXELS}" "${WORK}/readback-shot${shot}.png" ${probes}
                  RESULT_VARIABLE hold OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT hold EQUAL 0)
    string(APPEND failures "frame ${shot} of the settings read back does not show ${SHOT_NAME_${shot}} "
                           "(${WORK}/readback-shot${shot}.png):\n${output}")
  endif()
endforeach()
compare("${GOLDEN_READBACK}" "${WORK}/readback.end" "read-back end state")

if(failures)
  message(FATAL_ERROR "${failures}(the runs' end states, traces and logs are in ${WORK})")
endif()
message(STATUS "the settings walk matches its goldens and its settings read back")
