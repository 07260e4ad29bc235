# check_picture(picture probes frame shows): adds a failure to `failures`,
# named by `checkName`, unless the probes (scripts/png-pixels.py's, separated
# by |) hold in the picture. Included by the replay checks of this folder.
macro(check_picture picture probeList frame shows)
  string(REPLACE "|" ";" probes "${probeList}")
  # -S: the checker needs the standard library only, and an interpreter
  # with many packages installed spends longer on its site set-up than on
  # the check.
  execute_process(COMMAND "${PYTHON}" -S "${PIXELS}" "${picture}" ${probes}
                  RESULT_VARIABLE pixelsHold OUTPUT_VARIABLE pixelsOutput ERROR_VARIABLE pixelsOutput)
  if(NOT pixelsHold EQUAL 0)
    string(APPEND failures "${checkName}: ${frame} does not show ${shows} (${picture}):\n${pixelsOutput}")
  endif()
endmacro()
