# Plays two replays of the game world headless, one after the other over the
# same saved data, and checks how they end: the first (FIRST) makes the saved
# data the second (SECOND) starts from, as a returning player's. Each run
# fails on a crash, a script exception or a screen element missing from the
# world. Given its goldens, the first run's trace (the screens shown, the
# state changes, the language set, the saves and the presses' sounds) and end
# state must match them; the second's end state (the save files' bytes, the
# last frame's digest) must match its golden, and its SHOTS frames must hold
# scripts/png-pixels.py's probes. A difference names the file, the line and
# both values.
#
#   cmake -DNAME=<what the pair plays> -DPLAYER=<orvex> -DDATA=<world data folder>
#         {-DFIRST=<replay> -DFIRST_FRAMES=<count> [-DFIRST_TRACE_GOLDEN=<file>] [-DFIRST_END_GOLDEN=<file>]
#          | -DFIRST_SAVED=<folder>}
#         -DSECOND=<replay> -DSECOND_FRAMES=<count> -DSECOND_END_GOLDEN=<file>
#         [-DSHOTS=<frame,frame...> -DSHOT_NAME_<frame>=<what it shows>
#          -DSHOT_PROBES_<frame>=<probe|probe...>... -DPYTHON=<python3> -DPIXELS=<png-pixels.py>]
#         [-DSECOND_RUNS=es3-1,es3-2,es2-1,es2-2]
#         [-DFIRST_SHOTS=<frame,frame...> -DFIRST_SHOT_NAME_<frame>=<what it shows>
#          -DFIRST_SHOT_PROBES_<frame>=<probe|probe...>...]
#         [-DSAVE_TO=<folder>] [-DFIRST_RUN_OWN_PLAYER=1]
#         -DWORK=<folder> -P RunReplayPair.cmake
#
# With FIRST_SHOTS the first run's frames are checked the same way.
#
# With FIRST_SAVED the first replay is not played: the folder its saved data
# was left in (by another test that played it) is copied instead.
#
# With SECOND_RUNS the second replay is played once per name, each time over
# a fresh copy of what the first saved, on OpenGL ES 2.0 for names starting
# "es2" (ES 3.0 otherwise); every run must hold the shots and the one golden.
#
# With SERVE=<folder> that folder is served over HTTP on the loopback address
# while each second run plays (Content/Game/ServeFolder.py, with PYTHON), and
# the player takes it as its promotion server.
#
# With DEBUGGING=1 each second run is started with --debugging, the world's
# debug build: its debug aids open on their key.
#
# With SONG_GOES_ON=<song>, each second run's trace must show that song going
# on over a level change: a level start that asks for it while it is the
# current song finds the object started for it (the same instance), still
# playing unless the level change stopped it, and it goes on playing so at
# least once.
#
# With SAVE_TO, the data the second replay's first run saved is kept in that
# folder (emptied first), for a test that goes on from it.
#
# With ORVEX_REPLAY_PLAYER in the environment the runs play on that player
# instead of PLAYER; with FIRST_RUN_OWN_PLAYER the second replay's first run
# stays on PLAYER (ReplayPlayer.cmake).
#
# With ORVEX_UPDATE_GOLDEN=1 in the environment the goldens are written from
# this run (after a change meant to alter them; review the diff).

set(requiredValues NAME PLAYER DATA SECOND SECOND_FRAMES SECOND_END_GOLDEN WORK)
if(NOT DEFINED FIRST_SAVED)
  list(APPEND requiredValues FIRST FIRST_FRAMES)
endif()
foreach(required ${requiredValues})
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunReplayPair.cmake needs -D${required}=...")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/ReplayPlayer.cmake")
choose_replay_players()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/sandbox")
if(DEFINED SAVE_TO)
  file(REMOVE_RECURSE "${SAVE_TO}")
endif()
set(failures "")

# Runs the player (playPlayer's, if set) over the shared sandbox; fails on a
# crash, a script exception or a screen element missing from the world. Only
# the frames whose pixels are read are drawn: the last (the end state's
# digest), and the shots the player is given, which it draws of itself.
set(playPlayer)
function(play name replay frames)
  set(player "${runsPlayer}")
  if(playPlayer)
    set(player "${playPlayer}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${playEnvironment} "${player}" "${DATA}" ${frames} --gles
                          --replay "${replay}" --sandbox "${WORK}/sandbox"
                          --end-state "${WORK}/${name}.end" --trace-out "${WORK}/${name}.trace"
                          --draw-frames ${frames} ${ARGN}
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE ran OUTPUT_FILE "${WORK}/${name}.log"
                  ERROR_FILE "${WORK}/${name}.log")
  file(READ "${WORK}/${name}.log" log)
  if(NOT ran EQUAL 0 OR NOT EXISTS "${WORK}/${name}.end")
    message(FATAL_ERROR "${NAME}: the ${name} run failed (${ran}):\n${log}")
  endif()
  if(log MATCHES "Exception|The menu scene has no HUD element|damaged file|Could not (save|load|read)")
    message(FATAL_ERROR "${NAME}: the ${name} run reported faults (${WORK}/${name}.log)")
  endif()
endfunction()

# Adds a failure unless the trace shows the song going on over a level change
# (its object found, the same instance, still playing) at least once, and
# each time a level start asks for it while nothing has stopped it since it
# started, restarted or last went on.
function(check_song_goes_on trace song what)
  file(STRINGS "${trace}" lines
       REGEX "^[0-9]+ (audio\\.Song(Starts|GoesOn) ${song} |audio\\.(Stop|Restart)Song$|world\\.LoadLevel )")
  set(started "")
  set(changed FALSE)
  set(stopped FALSE)
  set(wentOn 0)
  set(faults "")
  foreach(line ${lines})
    if(line MATCHES "^[0-9]+ audio\\.SongStarts [^ ]+ (-?[0-9]+)$")
      set(started ${CMAKE_MATCH_1})
      set(changed FALSE)
      set(stopped FALSE)
    elseif(line MATCHES "^[0-9]+ world\\.LoadLevel ")
      set(changed TRUE)
    elseif(line MATCHES "^[0-9]+ audio\\.StopSong$")
      set(stopped TRUE)
    elseif(line MATCHES "^[0-9]+ audio\\.RestartSong$")
      # The same object again from its beginning: it plays from here on.
      set(changed FALSE)
      set(stopped FALSE)
    elseif(line MATCHES "^([0-9]+) audio\\.SongGoesOn [^ ]+ (-?[0-9]+) ([a-z]+)$")
      if(NOT CMAKE_MATCH_2 STREQUAL started)
        string(APPEND faults "    frame ${CMAKE_MATCH_1}: ${song} went on as object ${CMAKE_MATCH_2}, "
               "not as the one started for it (${started})\n")
      elseif(NOT stopped AND NOT CMAKE_MATCH_3 STREQUAL "playing")
        string(APPEND faults "    frame ${CMAKE_MATCH_1}: ${song} went on ${CMAKE_MATCH_3} though nothing stopped it\n")
      elseif(changed AND NOT stopped)
        math(EXPR wentOn "${wentOn} + 1")
      endif()
      set(changed FALSE)
      set(stopped FALSE)
    endif()
  endforeach()
  if(wentOn EQUAL 0)
    string(APPEND faults "    ${song} never went on playing over a level change\n")
  endif()
  if(faults)
    set(failures "${failures}${NAME}: in ${what}'s trace (${trace}):\n${faults}\n" PARENT_SCOPE)
  endif()
endfunction()

set(checkName "${NAME}")
include("${CMAKE_CURRENT_LIST_DIR}/CheckPicture.cmake")

# Adds a failure naming the first line where the file differs from its golden.
macro(compare golden got what)
  if("$ENV{ORVEX_UPDATE_GOLDEN}" STREQUAL "1")
    file(COPY_FILE "${got}" "${golden}")
    message(STATUS "${NAME}: the ${what} was written to ${golden}")
  endif()
  file(STRINGS "${golden}" wantLines)
  file(STRINGS "${got}" gotLines)
  list(LENGTH wantLines wantCount)
  list(LENGTH gotLines gotCount)
  set(index 0)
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
      string(APPEND failures "${NAME}: the ${what} differs from ${golden} at line ${line}:\n"
                             "  golden: ${a}\n  run:    ${b}\n")
      break()
    endif()
    math(EXPR index "${index} + 1")
  endwhile()
endmacro()

if(DEFINED FIRST_SAVED)
  if(NOT EXISTS "${FIRST_SAVED}/Documents")
    message(FATAL_ERROR "${NAME}: no saved data in ${FIRST_SAVED} (the test that plays the first replay leaves it)")
  endif()
  file(COPY "${FIRST_SAVED}/" DESTINATION "${WORK}/sandbox")
else()
  string(REPLACE "," ";" firstShots "${FIRST_SHOTS}")
  set(firstShotOptions)
  foreach(shot ${firstShots})
    list(APPEND firstShotOptions --screenshot ${shot} "${WORK}/first-shot${shot}.png" --texts ${shot}
         "${WORK}/first-shot${shot}.texts")
  endforeach()
  play(first "${FIRST}" ${FIRST_FRAMES} ${firstShotOptions})
  foreach(shot ${firstShots})
    check_picture("${WORK}/first-shot${shot}.png" "${FIRST_SHOT_PROBES_${shot}}"
               "frame ${shot} of the first run" "${FIRST_SHOT_NAME_${shot}}")
  endforeach()
endif()
if(DEFINED FIRST_TRACE_GOLDEN)
  # The run's own lines of the trace: the frame loop's are left out.
  file(STRINGS "${WORK}/first.trace" walked
       REGEX "^[0-9]+ (menu\\.SetGameState|text\\.SetSelectedLanguage|profile\\.SaveIfNeeded|hud\\.AddHudElement|audio\\.PlayFx) ")
  string(REPLACE ";" "\n" walked "${walked}")
  file(WRITE "${WORK}/first.steps" "${walked}\n")
  compare("${FIRST_TRACE_GOLDEN}" "${WORK}/first.steps" "first run's trace")
endif()
if(DEFINED FIRST_END_GOLDEN)
  compare("${FIRST_END_GOLDEN}" "${WORK}/first.end" "first run's end state")
endif()

string(REPLACE "," ";" shots "${SHOTS}")
set(runs second)
if(DEFINED SECOND_RUNS)
  string(REPLACE "," ";" runs "${SECOND_RUNS}")
  file(RENAME "${WORK}/sandbox" "${WORK}/first-sandbox")
endif()
list(GET runs 0 firstRun)
foreach(run ${runs})
  set(playEnvironment)
  set(playPlayer)
  if(run STREQUAL firstRun)
    set(playPlayer "${firstRunPlayer}")
  endif()
  if(DEFINED SECOND_RUNS)
    file(REMOVE_RECURSE "${WORK}/sandbox")
    file(COPY "${WORK}/first-sandbox/" DESTINATION "${WORK}/sandbox")
    if(run MATCHES "^es2")
      set(playEnvironment MESA_GLES_VERSION_OVERRIDE=2.0)
    endif()
  endif()
  set(shotOptions)
  foreach(shot ${shots})
    list(APPEND shotOptions --screenshot ${shot} "${WORK}/${run}-shot${shot}.png" --texts ${shot}
         "${WORK}/${run}-shot${shot}.texts")
  endforeach()
  set(serverPid)
  if(DEFINED SERVE)
    execute_process(COMMAND "${PYTHON}" -S "${CMAKE_CURRENT_LIST_DIR}/ServeFolder.py" "${SERVE}" 120
                    OUTPUT_VARIABLE served RESULT_VARIABLE serving OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT serving EQUAL 0 OR NOT served MATCHES "^([0-9]+) ([0-9]+)$")
      message(FATAL_ERROR "${NAME}: ${SERVE} could not be served (${serving}): ${served}")
    endif()
    set(serverPid ${CMAKE_MATCH_2})
    list(APPEND shotOptions --promotion-server "http://127.0.0.1:${CMAKE_MATCH_1}/")
  endif()
  if(DEBUGGING)
    list(APPEND shotOptions --debugging)
  endif()
  play(${run} "${SECOND}" ${SECOND_FRAMES} ${shotOptions})
  if(serverPid)
    execute_process(COMMAND kill ${serverPid})
  endif()
  foreach(shot ${shots})
    check_picture("${WORK}/${run}-shot${shot}.png" "${SHOT_PROBES_${shot}}" "frame ${shot} of the ${run} run"
               "${SHOT_NAME_${shot}}")
  endforeach()
  compare("${SECOND_END_GOLDEN}" "${WORK}/${run}.end" "${run} run's end state")
  if(DEFINED SONG_GOES_ON)
    check_song_goes_on("${WORK}/${run}.trace" "${SONG_GOES_ON}" "the ${run} run")
  endif()
  if(DEFINED SAVE_TO AND NOT EXISTS "${SAVE_TO}/Documents")
    file(REMOVE_RECURSE "${SAVE_TO}")
    file(COPY "${WORK}/sandbox/" DESTINATION "${SAVE_TO}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}(the runs' end states, traces and logs are in ${WORK})")
endif()
message(STATUS "${NAME}: both runs match their goldens")
