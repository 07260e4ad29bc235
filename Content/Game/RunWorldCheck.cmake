# The world check: the player walks every screen of the menus (as a new
# player, then as one who has finished the game) and every scene the build
# settings list, looking at each element on the HUD (QZ_WorldCheck). Fails on
# a crash, on a fault the walk reports, on anything a scene logs as missing or
# a shader the device cannot run, and when the walk does not reach its end;
# each fault is given under the screen it was met on.
#
#   cmake -DPLAYER=<orvex> -DDATA=<world data folder> -DDESCRIPTION=<world.json>
#         -DWORK=<folder> -P RunWorldCheck.cmake

foreach(required PLAYER DATA DESCRIPTION WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunWorldCheck.cmake needs -D${required}=...")
  endif()
endforeach()

# Every scene the build settings list but the splash, the boot and the menus, which the walk starts from.
file(READ "${DESCRIPTION}" description)
string(JSON managers LENGTH "${description}" globalManagers)
math(EXPR last "${managers} - 1")
set(scenes "")
foreach(i RANGE ${last})
  string(JSON class GET "${description}" globalManagers ${i} class)
  if(class STREQUAL "BuildSettings")
    string(JSON count LENGTH "${description}" globalManagers ${i} fields levels)
    math(EXPR lastLevel "${count} - 1")
    foreach(j RANGE ${lastLevel})
      string(JSON level GET "${description}" globalManagers ${i} fields levels ${j})
      if(NOT level MATCHES "^(Splash|Boot|Menu)$")
        list(APPEND scenes "${level}")
      endif()
    endforeach()
  endif()
endforeach()
string(REPLACE ";" "," sceneList "${scenes}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/sandbox")
# The walk quits by itself; the frame count only bounds a walk that hangs.
execute_process(COMMAND "${PLAYER}" "${DATA}" 20000 --headless --gles --sandbox "${WORK}/sandbox"
                        --world-check "${sceneList}"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE ran OUTPUT_FILE "${WORK}/walk.log"
                ERROR_FILE "${WORK}/walk.log")
file(STRINGS "${WORK}/walk.log" lines)
set(screen "the start, before the walk")
set(faults "")
set(ended "")
foreach(line IN LISTS lines)
  if(line MATCHES "^World check: walked ")
    set(ended "${line}")
  elseif(line MATCHES "^World check: fault: (.*)$")
    string(APPEND faults "  ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^World check: (.*)$")
    set(screen "${CMAKE_MATCH_1}")
  elseif(line MATCHES "missing|has no HUD element|Shader Unsupported|Exception")
    string(APPEND faults "  ${screen}: ${line}\n")
  endif()
endforeach()
if(NOT ran EQUAL 0)
  string(APPEND faults "  the player exited with ${ran}\n")
endif()
if(ended STREQUAL "")
  string(APPEND faults "  the walk did not reach its end (last screen: ${screen})\n")
endif()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "world check: faults in the world (${WORK}/walk.log):\n${faults}")
endif()
message(STATUS "${ended}")
