# Runs a program on input it must refuse: exit status 1, the expected message,
# no crash, and nothing left behind at MUST_NOT_EXIST (when given).
#   PROGRAM=<executable>  ARGS=<arguments, a list>  EXPECT_TEXT=<message>
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "expected exit status 1, got '${status}'\n${out}${err}")
endif()
string(FIND "${out}${err}" "${EXPECT_TEXT}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "missing \"${EXPECT_TEXT}\" in the output:\n${out}${err}")
endif()
if(DEFINED MUST_NOT_EXIST AND EXISTS ${MUST_NOT_EXIST})
  message(FATAL_ERROR "${MUST_NOT_EXIST} was made for refused input")
endif()
