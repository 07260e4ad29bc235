# Builds the demo data folder, damages it and runs the player on it: the
# expected exit status and messages, and never a crash or a hang.
#   SET1..SET4=<path>=<JSON value>   changes the description before the build
#                                    (path parts separated by "/"; an index past
#                                    an array's end appends); BUILDER is then the
#                                    builder without the player's rules
#   DAMAGE=truncate  FILE=<name in the folder>  KEEP=<bytes kept>
#   DAMAGE=rename    FILE=<name>  FROM=<text>  TO=<text of the same length>
#   DAMAGE=remove    FILE=<name>
#   EXPECT_TEXT      texts the output must hold
#   EXPECT_ONCE      texts the output must hold exactly once
file(REMOVE_RECURSE ${DATA})
file(READ ${DESCRIPTION} description)
foreach(n 1 2 3 4)
  if(NOT DEFINED SET${n})
    continue()
  endif()
  string(FIND "${SET${n}}" "=" split)
  string(SUBSTRING "${SET${n}}" 0 ${split} path)
  math(EXPR start "${split} + 1")
  string(SUBSTRING "${SET${n}}" ${start} -1 value)
  string(REPLACE "/" ";" path "${path}")
  string(JSON description SET "${description}" ${path} "${value}")
endforeach()
file(WRITE ${DATA}.json "${description}")
execute_process(COMMAND ${BUILDER} ${DATA}.json ${DATA} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "building the data folder failed ('${status}'):\n${out}${err}")
endif()
set(target ${DATA}/${FILE})
set(status 0)
if(DAMAGE STREQUAL "truncate")
  execute_process(COMMAND head -c ${KEEP} ${target} OUTPUT_FILE ${target}.cut RESULT_VARIABLE status)
  file(RENAME ${target}.cut ${target})
elseif(DAMAGE STREQUAL "rename")
  # Same length, so every offset in the file still holds.
  execute_process(COMMAND sed -i "s/${FROM}/${TO}/g" ${target} RESULT_VARIABLE status)
elseif(DAMAGE STREQUAL "remove")
  file(REMOVE ${target})
elseif(DEFINED DAMAGE)
  message(FATAL_ERROR "unknown damage '${DAMAGE}'")
endif()
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "damaging ${target} failed")
endif()
execute_process(COMMAND ${PLAYER} ${DATA} ${FRAMES} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "${EXPECT_STATUS}")
  message(FATAL_ERROR "expected exit status ${EXPECT_STATUS}, got '${status}'\n${out}${err}")
endif()
foreach(text IN LISTS EXPECT_TEXT)
  string(FIND "${out}${err}" "${text}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "missing \"${text}\" in the output:\n${out}${err}")
  endif()
endforeach()
foreach(text IN LISTS EXPECT_ONCE)
  string(FIND "${out}${err}" "${text}" first)
  string(FIND "${out}${err}" "${text}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "expected \"${text}\" exactly once in the output:\n${out}${err}")
  endif()
endforeach()
message(STATUS "${out}${err}")
