# Runs the data-folder builder on a description it must refuse: exit status 1,
# the expected error on stderr, and no output folder.
#   DEEP=<n>: first writes a description whose fixed timestep is nested n arrays deep.
if(DEEP)
  string(REPEAT "[" ${DEEP} open)
  string(REPEAT "]" ${DEEP} close)
  file(WRITE ${DESCRIPTION}
       "{ \"globalManagers\": [ { \"class\": \"TimeManager\", \"fields\": { \"Fixed Timestep\": ${open}${close} } } ] }")
endif()
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${BUILDER} ${DESCRIPTION} ${OUTPUT} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "expected exit status 1, got '${status}'\n${out}${err}")
endif()
string(FIND "${err}" "${EXPECT_TEXT}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "missing \"${EXPECT_TEXT}\" on stderr:\n${err}")
endif()
if(EXISTS ${OUTPUT})
  message(FATAL_ERROR "a folder was made for a refused description: ${OUTPUT}")
endif()
