# The player started over save files whose copy 0 of the selected profile is
# cut in half: it must say which file it refused and why, play the profile
# from copy 1, and keep the damaged bytes (aside, once a save writes over
# them at the level change the input asks for).
#
#   cmake -DPLAYER=<orvex> -DDATABUILD=<orvex-databuild> -DDESCRIPTION=<json>
#         -DFIXTURES=<Game/Tests/Fixtures> -DWORK=<folder> -P TruncatedCopyRun.cmake

foreach(required PLAYER DATABUILD DESCRIPTION FIXTURES WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "TruncatedCopyRun.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
set(documents "${WORK}/sandbox/Documents")
file(MAKE_DIRECTORY "${documents}")
execute_process(COMMAND "${DATABUILD}" "${DESCRIPTION}" "${WORK}/data" RESULT_VARIABLE built
                OUTPUT_VARIABLE buildOutput ERROR_VARIABLE buildOutput)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the data folder was not built from ${DESCRIPTION}:\n${buildOutput}")
endif()

# The golden meta data selects slot 2; the golden profile is slot 2's copy 1,
# and copy 0 is its first half.
file(COPY_FILE "${FIXTURES}/meta-enciphered.xml" "${documents}/0_profiles.xml")
file(COPY_FILE "${FIXTURES}/meta-enciphered.xml" "${documents}/1_profiles.xml")
file(COPY_FILE "${FIXTURES}/profile-enciphered.xml" "${documents}/21_profile.xml")
set(copy0 "${documents}/20_profile.xml")
file(READ "${FIXTURES}/profile-enciphered.xml" text)
string(LENGTH "${text}" length)
math(EXPR halfLength "${length} / 2")
string(SUBSTRING "${text}" 0 ${halfLength} truncated)
file(WRITE "${copy0}" "${truncated}")
file(SHA256 "${copy0}" damagedDigest)

# A replay over these saved data; the spine's test content loads the next
# level at N.
file(WRITE "${WORK}/next-level.replay" "frametime 0.0333333333\nlanguage English\n100 key 110 down\n101 key 110 up\n")
execute_process(COMMAND "${PLAYER}" "${WORK}/data" 120 --replay "${WORK}/next-level.replay" --sandbox "${WORK}/sandbox"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE ran OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(WRITE "${WORK}/player.log" "${log}")
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the player failed (${ran}):\n${log}")
endif()

set(failures "")
foreach(expected
        "Refused profile 2 copy 0 (${copy0}): XmlException"
        "Profile slot 2 was read from copy 1 (${documents}/21_profile.xml)."
        "Playing profile 2 \"Zo"
        "\" at level 305"
        "The damaged file ${copy0} is kept as ${copy0}.damaged.")
  string(FIND "${log}" "${expected}" at)
  if(at EQUAL -1)
    string(APPEND failures "the log does not say: ${expected}\n")
  endif()
endforeach()
string(FIND "${log}" "Refused profile 2 copy 1" refusedCopy1)
if(NOT refusedCopy1 EQUAL -1)
  string(APPEND failures "copy 1 was refused too\n")
endif()
if(EXISTS "${copy0}.damaged")
  file(SHA256 "${copy0}.damaged" keptDigest)
  if(NOT keptDigest STREQUAL damagedDigest)
    string(APPEND failures "${copy0}.damaged does not hold the damaged bytes\n")
  endif()
else()
  string(APPEND failures "the damaged copy was not kept as ${copy0}.damaged\n")
endif()
file(READ "${copy0}" rewritten)
if(NOT rewritten MATCHES "^<\\?xml version=\"1.0\" encoding=\"utf-8\"\\?>\n<PlayerProfile>[A-Za-z0-9+/=]+</PlayerProfile>$")
  string(APPEND failures "copy 0 was not written again whole:\n${rewritten}\n")
endif()
file(GLOB leftovers "${documents}/*.tmp")
if(leftovers)
  string(APPEND failures "temporary files were left: ${leftovers}\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}(the run's files and log are in ${WORK})")
endif()
message(STATUS "the truncated copy 0 was refused, copy 1 played and the damaged bytes kept")
