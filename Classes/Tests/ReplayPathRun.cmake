# The player given a replay path that holds no replay file: a FIFO (once a
# hang), an endless device (once read until memory ran out), a directory
# (once an empty replay and status 0) or a file past the size limit. Each is
# refused at once with status 1 and a line naming the path.
#
#   cmake -DPROGRAM=<orvex> -DOPTION=--replay|--input -DKIND=fifo|device|directory|huge
#         -DWORK=<folder> -P ReplayPathRun.cmake

foreach(required PROGRAM OPTION KIND WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ReplayPathRun.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(path "${WORK}/run.replay")
if(KIND STREQUAL "fifo")
  execute_process(COMMAND mkfifo "${path}" RESULT_VARIABLE made)
  set(reason "is a FIFO, not a replay file")
elseif(KIND STREQUAL "device")
  set(path /dev/zero)
  set(made 0)
  set(reason "is a device, not a replay file")
elseif(KIND STREQUAL "directory")
  set(path "${WORK}")
  set(made 0)
  set(reason "is a directory, not a replay file")
elseif(KIND STREQUAL "huge")
  # Sparse: the size is there, the disk is not used.
  execute_process(COMMAND truncate -s 67108865 "${path}" RESULT_VARIABLE made)
  set(reason "holds 67108865 bytes, more than the 67108864 a replay may hold")
else()
  message(FATAL_ERROR "unknown KIND ${KIND}")
endif()
if(NOT made EQUAL 0)
  message(FATAL_ERROR "could not make the ${KIND} at ${path}")
endif()
if(OPTION STREQUAL "--input")
  set(expected "orvex: the input replay \"${path}\" ${reason}")
else()
  set(expected "orvex: the replay \"${path}\" ${reason}")
endif()

execute_process(COMMAND "${PROGRAM}" "${WORK}/NoData" 3 --headless ${OPTION} "${path}" TIMEOUT 60
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK}")
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "expected exit status 1, got '${status}'\n${out}${err}")
endif()
string(FIND "${out}${err}" "${expected}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "missing \"${expected}\" in the output:\n${out}${err}")
endif()
