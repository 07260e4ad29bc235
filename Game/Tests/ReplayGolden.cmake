# Replays a game test world and compares what the game wrote with its golden
# files: the data folder is built from its JSON description, then the player
# replays it in separate processes, twice on the null device and twice on
# GLES; every run's state (and trace) must match the golden one line for line.
#
#   cmake -DPLAYER=<orvex> -DDATABUILD=<orvex-databuild> -DDESCRIPTION=<json>
#         -DREPLAY=<replay file> -DFRAMES=<count> -DSTATE_GOLDEN=<file>
#         [-DTRACE_GOLDEN=<file>] [-DTRACE_FILTER=<regex>] [-DRUNS=<list>]
#         [-DLOG_FORBIDDEN=<regex>] [-DNULL_END_STATE=ON] -DWORK=<folder> -P ReplayGolden.cmake
#
# TRACE_FILTER keeps only the trace lines it matches (a long run's golden
# trace holds what the run is about); RUNS names the runs (default
# null-1;null-2;gles-1;gles-2, a "gles" prefix picks the GLES device);
# LOG_FORBIDDEN fails a run whose log has a line it matches; with
# NULL_END_STATE the null device's runs also write their end state, which
# must say that no frame was drawn (the null device has no pixels to read).
#
# With ORVEX_UPDATE_GOLDEN=1 in the environment the first run's files become
# the golden ones (after a change meant to alter them; review the diff).

foreach(required PLAYER DATABUILD DESCRIPTION REPLAY FRAMES STATE_GOLDEN WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ReplayGolden.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(data "${WORK}/data")
execute_process(COMMAND "${DATABUILD}" "${DESCRIPTION}" "${data}"
                RESULT_VARIABLE built OUTPUT_VARIABLE buildOutput ERROR_VARIABLE buildOutput)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the data folder was not built from ${DESCRIPTION}:\n${buildOutput}")
endif()

# The first line where two texts differ, as a message.
function(first_difference expectedFile actualFile what out)
  file(READ "${expectedFile}" expected)
  file(READ "${actualFile}" actual)
  foreach(text expected actual)
    string(REPLACE ";" "\\;" ${text} "${${text}}")
    string(REPLACE "\n" ";" ${text} "${${text}}")
  endforeach()
  list(LENGTH expected expectedCount)
  list(LENGTH actual actualCount)
  set(line 0)
  while(line LESS expectedCount OR line LESS actualCount)
    set(want "(the end of the file)")
    set(got "(the end of the file)")
    if(line LESS expectedCount)
      list(GET expected ${line} want)
    endif()
    if(line LESS actualCount)
      list(GET actual ${line} got)
    endif()
    math(EXPR number "${line} + 1")
    if(NOT want STREQUAL got)
      set(${out} "${what} differs from ${expectedFile} first at line ${number}:\n  golden: ${want}\n  run:    ${got}" PARENT_SCOPE)
      return()
    endif()
    set(line ${number})
  endwhile()
  set(${out} "${what} differs from ${expectedFile} only in its line ends" PARENT_SCOPE)
endfunction()

if(NOT DEFINED RUNS)
  set(RUNS null-1 null-2 gles-1 gles-2)
endif()
list(GET RUNS 0 firstRun)

set(failures "")
foreach(run IN LISTS RUNS)
  set(device)
  if(run MATCHES "^gles")
    set(device --gles)
  endif()
  set(state "${WORK}/${run}.state")
  set(trace "${WORK}/${run}.trace")
  set(traceOption)
  if(DEFINED TRACE_GOLDEN)
    set(traceOption --trace-out "${trace}")
  endif()
  set(endOption)
  if(NULL_END_STATE AND NOT device)
    set(endOption --end-state "${WORK}/${run}.end")
  endif()
  execute_process(COMMAND "${PLAYER}" "${data}" ${FRAMES} ${device} --replay "${REPLAY}" --state-out "${state}"
                          ${traceOption} ${endOption}
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE ran OUTPUT_FILE "${WORK}/${run}.log"
                  ERROR_FILE "${WORK}/${run}.log")
  if(NOT ran EQUAL 0 OR NOT EXISTS "${state}")
    file(READ "${WORK}/${run}.log" log)
    message(FATAL_ERROR "the ${run} run failed (${ran}):\n${log}")
  endif()
  if(endOption)
    file(STRINGS "${WORK}/${run}.end" pixels REGEX "^last frame pixels ")
    if(NOT pixels STREQUAL "last frame pixels none" OR EXISTS "${WORK}/${run}.png")
      string(APPEND failures "the ${run} run's end state does not say its last frame was not drawn: \"${pixels}\"\n")
    endif()
  endif()
  if(DEFINED LOG_FORBIDDEN)
    file(STRINGS "${WORK}/${run}.log" forbidden REGEX "${LOG_FORBIDDEN}")
    foreach(line IN LISTS forbidden)
      string(APPEND failures "the ${run} run logged: ${line}\n")
    endforeach()
  endif()
  if(DEFINED TRACE_GOLDEN AND DEFINED TRACE_FILTER)
    file(STRINGS "${trace}" kept REGEX "${TRACE_FILTER}")
    list(JOIN kept "\n" kept)
    file(WRITE "${trace}" "${kept}\n")
  endif()
  if(run STREQUAL firstRun AND "$ENV{ORVEX_UPDATE_GOLDEN}" STREQUAL "1")
    file(COPY_FILE "${state}" "${STATE_GOLDEN}")
    if(DEFINED TRACE_GOLDEN)
      file(COPY_FILE "${trace}" "${TRACE_GOLDEN}")
    endif()
    message(STATUS "golden files written from the ${run} run")
  endif()
  set(pairs "${STATE_GOLDEN}|${state}|the ${run} run's state")
  if(DEFINED TRACE_GOLDEN)
    list(APPEND pairs "${TRACE_GOLDEN}|${trace}|the ${run} run's trace")
  endif()
  foreach(pair IN LISTS pairs)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 golden)
    list(GET pair 1 written)
    list(GET pair 2 what)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${golden}" "${written}" RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      first_difference("${golden}" "${written}" "${what}" difference)
      string(APPEND failures "${difference}\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}(the runs' files and logs are in ${WORK})")
endif()
list(LENGTH RUNS runCount)
message(STATUS "${runCount} replays, each in a process of its own (${RUNS}), match the golden files")
