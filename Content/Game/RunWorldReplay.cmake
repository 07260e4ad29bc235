# Plays one level's replay of the game world headless and checks how it ends:
# the data folder is built from the world's description (or DATA names one
# built from it already, which the runs only read), then the player
# replays the level in separate processes, once on OpenGL ES 3.0 and once on
# OpenGL ES 2.0 (with RUNS, once per name: on ES 2.0 for names starting
# "es2"); every run must finish the level and leave the golden end state (the
# level, what was cleared, the score, the save files' bytes and the digest of
# the last frame's pixels). A difference names the level, the run and the
# value.
#
#   cmake -DPLAYER=<orvex> {-DDATABUILD=<orvex-databuild> | -DDATA=<data folder>} -DDESCRIPTION=<world.json>
#         -DLEVEL=<name> -DREPLAY=<replay file> -DFRAMES=<count> -DGOLDEN=<end state file>
#         [-DRUNS=<run,run...>] [-DSAVE_TO=<folder>] [-DFIRST_RUN_OWN_PLAYER=1]
#         [-DCUT=<frame> [-DRESUME=<replay file> [-DRESUME_FRAMES=<count>]]
#          [-DSHOT=<frame> -DSHOT_NAME=<what it shows> -DSHOT_PROBES=<probe|probe...> -DPYTHON=<python3>
#           -DPIXELS=<png-pixels.py>]]
#         [-DPLAY_SHOTS=<frame,frame...> -DPLAY_SHOT_NAME_<frame>=<what it shows>
#          -DPLAY_SHOT_PROBES_<frame>=<probe|probe...>... -DPYTHON=<python3> -DPIXELS=<png-pixels.py>]
#         -DWORK=<folder> -P RunWorldReplay.cmake
#
# With SAVE_TO, the first run keeps its saved data in that folder (emptied
# first), for a test that goes on from it.
#
# With CUT, the replay is also cut at that frame (the player quits there, as
# on a signal) and played again from the start over the data it saved (or,
# with RESUME, that replay is, for a cut after the saved player has reached
# the level: it comes back through the menus as a returning player does, for
# RESUME_FRAMES frames if given): the saved profile must load without a
# damaged copy and the level still finish.
#
# With SHOT, the second half of the cut replay also writes its frame SHOT as a
# picture, and the probes (scripts/png-pixels.py's) must hold in it: what a
# returning player sees on the way back through the menus.
#
# With PLAY_SHOTS, each run also writes each of those frames as a
# picture, and the frame's probes must hold in it: what the player sees on the
# way.
#
# With ORVEX_REPLAY_PLAYER in the environment the runs play on that player
# instead of PLAYER; with FIRST_RUN_OWN_PLAYER the first run stays on PLAYER
# (ReplayPlayer.cmake).
#
# With ORVEX_UPDATE_GOLDEN=1 in the environment the first run's end state
# becomes the golden one (after a change meant to alter it; review the diff).

foreach(required PLAYER DESCRIPTION LEVEL REPLAY FRAMES GOLDEN WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunWorldReplay.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED DATABUILD AND NOT DEFINED DATA)
  message(FATAL_ERROR "RunWorldReplay.cmake needs -DDATABUILD=... or -DDATA=...")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/ReplayPlayer.cmake")
choose_replay_players()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(DEFINED DATA)
  if(NOT EXISTS "${DATA}/mainData")
    message(FATAL_ERROR "${LEVEL}: ${DATA} holds no data folder built from ${DESCRIPTION}")
  endif()
  set(data "${DATA}")
else()
  set(data "${WORK}/data")
  execute_process(COMMAND "${DATABUILD}" "${DESCRIPTION}" "${data}"
                  RESULT_VARIABLE built OUTPUT_VARIABLE buildOutput ERROR_VARIABLE buildOutput)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "${LEVEL}: the world's data folder was not built from ${DESCRIPTION}:\n${buildOutput}")
  endif()
endif()

# The lines of a file as a list (semicolons kept).
function(read_lines file out)
  file(READ "${file}" text)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The value a line gives: the save file a line belongs to, or its first words.
function(value_of_line lines index out)
  list(GET lines ${index} line)
  set(what "${line}")
  foreach(key "last frame pixels" "finished" "cleared" "checkpoints" "touch paint" "paint" "score" "profile level" "level")
    if(line MATCHES "^${key}( |$)")
      set(${out} "${key}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  # A save file's content lines belong to the "save file" line above them.
  while(index GREATER_EQUAL 0)
    list(GET lines ${index} line)
    if(line MATCHES "^save file ([^ ]+)")
      set(${out} "save file ${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} - 1")
  endwhile()
  set(${out} "line \"${what}\"" PARENT_SCOPE)
endfunction()

set(checkName "${LEVEL}")
include("${CMAKE_CURRENT_LIST_DIR}/CheckPicture.cmake")

if(NOT DEFINED RUNS)
  set(RUNS es3-1,es2-1)
endif()
string(REPLACE "," ";" runs "${RUNS}")
list(LENGTH runs runCount)
list(GET runs 0 firstRun)
set(failures "")
foreach(run ${runs})
  set(environment)
  if(run MATCHES "^es2")
    set(environment MESA_GLES_VERSION_OVERRIDE=2.0)
  endif()
  set(end "${WORK}/${run}.end")
  set(shotOption)
  if(DEFINED SAVE_TO AND run STREQUAL firstRun)
    file(REMOVE_RECURSE "${SAVE_TO}")
    file(MAKE_DIRECTORY "${SAVE_TO}")
    list(APPEND shotOption --sandbox "${SAVE_TO}")
  endif()
  string(REPLACE "," ";" playShots "${PLAY_SHOTS}")
  foreach(shot ${playShots})
    list(APPEND shotOption --screenshot ${shot} "${WORK}/${run}-shot${shot}.png" --texts ${shot}
         "${WORK}/${run}-shot${shot}.texts")
  endforeach()
  set(runPlayer "${runsPlayer}")
  if(run STREQUAL firstRun)
    set(runPlayer "${firstRunPlayer}")
  endif()
  # Only the frames whose pixels are read are drawn: the last (the end
  # state's digest) and the shots, which the player draws of itself.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment} "${runPlayer}" "${data}" ${FRAMES} --gles
                          --replay "${REPLAY}" --end-state "${end}" --draw-frames ${FRAMES} ${shotOption}
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE ran OUTPUT_FILE "${WORK}/${run}.log"
                  ERROR_FILE "${WORK}/${run}.log")
  if(NOT ran EQUAL 0 OR NOT EXISTS "${end}")
    file(READ "${WORK}/${run}.log" log)
    message(FATAL_ERROR "${LEVEL}: the ${run} run failed (${ran}):\n${log}")
  endif()
  file(STRINGS "${end}" finished REGEX "^finished ")
  if(NOT finished STREQUAL "finished yes")
    string(APPEND failures "${LEVEL}: the ${run} run did not finish the level (${end})\n")
  endif()
  # A script exception or a menu element missing from the world's scenes is
  # a fault of the world even when the level still finishes.
  file(STRINGS "${WORK}/${run}.log" faults REGEX "Exception|The menu scene has no HUD element")
  if(faults)
    list(REMOVE_DUPLICATES faults)
    string(REPLACE ";" "\n  " faults "${faults}")
    string(APPEND failures "${LEVEL}: the ${run} run reported faults (${WORK}/${run}.log):\n  ${faults}\n")
  endif()
  foreach(shot ${playShots})
    check_picture("${WORK}/${run}-shot${shot}.png" "${PLAY_SHOT_PROBES_${shot}}" "frame ${shot} of the ${run} run"
                  "${PLAY_SHOT_NAME_${shot}}")
  endforeach()
  if(run STREQUAL "es3-1" AND "$ENV{ORVEX_UPDATE_GOLDEN}" STREQUAL "1")
    file(COPY_FILE "${end}" "${GOLDEN}")
    message(STATUS "${LEVEL}: the golden end state was written from the ${run} run")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${GOLDEN}" "${end}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    read_lines("${GOLDEN}" want)
    read_lines("${end}" got)
    list(LENGTH want wantCount)
    list(LENGTH got gotCount)
    set(index 0)
    while(index LESS wantCount AND index LESS gotCount)
      list(GET want ${index} a)
      list(GET got ${index} b)
      if(NOT a STREQUAL b)
        break()
      endif()
      math(EXPR index "${index} + 1")
    endwhile()
    if(index LESS wantCount)
      value_of_line("${want}" ${index} value)
    else()
      value_of_line("${got}" ${index} value)
    endif()
    set(a "(the end of the file)")
    set(b "(the end of the file)")
    if(index LESS wantCount)
      list(GET want ${index} a)
    endif()
    if(index LESS gotCount)
      list(GET got ${index} b)
    endif()
    string(APPEND failures "${LEVEL}: the ${run} run's ${value} differs from ${GOLDEN}:\n  golden: ${a}\n  run:    ${b}\n")
  endif()
endforeach()

if(DEFINED CUT)
  set(sandbox "${WORK}/cut-sandbox")
  file(MAKE_DIRECTORY "${sandbox}")
  foreach(part first second)
    set(frames ${CUT})
    set(endOption)
    set(replay "${REPLAY}")
    if(part STREQUAL "second")
      set(frames ${FRAMES})
      set(endOption --end-state "${WORK}/cut-second.end")
      if(DEFINED SHOT)
        list(APPEND endOption --screenshot ${SHOT} "${WORK}/cut-second-shot.png" --texts ${SHOT}
             "${WORK}/cut-second-shot.texts")
      endif()
      if(DEFINED RESUME)
        set(replay "${RESUME}")
        if(DEFINED RESUME_FRAMES)
          set(frames ${RESUME_FRAMES})
        endif()
      endif()
    endif()
    execute_process(COMMAND "${runsPlayer}" "${data}" ${frames} --gles --replay "${replay}" --sandbox "${sandbox}"
                            --draw-frames ${frames} ${endOption}
                    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE ran OUTPUT_FILE "${WORK}/cut-${part}.log"
                    ERROR_FILE "${WORK}/cut-${part}.log")
    file(READ "${WORK}/cut-${part}.log" log)
    if(NOT ran EQUAL 0)
      message(FATAL_ERROR "${LEVEL}: the ${part} half of the replay cut at frame ${CUT} failed (${ran}):\n${log}")
    endif()
    if(log MATCHES "damaged file|Could not (save|load|read)")
      string(APPEND failures "${LEVEL}: the profile saved by the replay cut at frame ${CUT} did not load whole (${WORK}/cut-${part}.log)\n")
    endif()
  endforeach()
  if(DEFINED SHOT)
    check_picture("${WORK}/cut-second-shot.png" "${SHOT_PROBES}"
                  "frame ${SHOT} of the replay resumed after the cut" "${SHOT_NAME}")
  endif()
  file(STRINGS "${WORK}/cut-second.end" finished REGEX "^finished ")
  if(NOT finished STREQUAL "finished yes")
    string(APPEND failures "${LEVEL}: replayed over the data of the replay cut at frame ${CUT}, the level was not finished\n")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${failures}(the runs' end states and logs are in ${WORK})")
endif()
message(STATUS "${LEVEL}: ${runCount} replays (${RUNS}) finish the level and match the golden end state")
