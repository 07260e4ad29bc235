# Runs the player headless through OpenGL ES over the frame checks' data
# folder (built from DESCRIPTION into DATA when missing) with a fresh
# preferences sandbox, and checks what it drew. CHECK names the check:
#   frame    frame 5: the vertex-lit quad lit by the ambient light, the grab
#            pass showing the recoloured quad behind it, the picture drawn by
#            the GUI texture road, and the GUI text's pixels inside the
#            rectangle the hit test from the script reports;
#   loss     the context loses the engine's objects before frame 7: frame 7
#            equals frame 6 and still shows the scene and the text;
#   quality  the script switches to the level with the master texture limit
#            1 in frame 8: frame 8 shows the picture's half-size mip level
#            (green) where frame 7 showed its full-size checker.
# The script's frames count its updates; its first update runs in the shell's
# hidden first frame, so what it does in update n shows in frame n - 1.
# PNG files go to OUT. Pixel rows of the 1024x768 pictures count from the top.
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${OUT})
if(NOT EXISTS ${DATA}/mainData)
  execute_process(COMMAND ${BUILDER} ${DESCRIPTION} ${DATA} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "building the data folder failed ('${status}'):\n${out}${err}")
  endif()
endif()

set(shots)
set(extra)
if(CHECK STREQUAL "frame")
  set(frames 5)
elseif(CHECK STREQUAL "loss")
  set(frames 6 7)
  set(extra --lose-context 7)
elseif(CHECK STREQUAL "quality")
  set(frames 7 8)
else()
  message(FATAL_ERROR "unknown check '${CHECK}'")
endif()
foreach(shot ${frames})
  file(REMOVE ${OUT}/frame${shot}.png)
  list(APPEND shots --screenshot ${shot} ${OUT}/frame${shot}.png)
endforeach()
file(REMOVE_RECURSE ${OUT}/sandbox)
execute_process(COMMAND ${PLAYER} ${DATA} 9 --headless --gles --sandbox ${OUT}/sandbox ${shots} ${extra}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the run failed ('${status}'):\n${out}${err}")
endif()

function(check_picture file)
  execute_process(COMMAND ${PYTHON} -S ${CHECKER} ${file} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE checked
                  ERROR_VARIABLE checked)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${file} does not show what the check expects:\n${checked}\nThe run printed:\n${out}")
  endif()
endfunction()

# Background, the vertex-lit quad (colour (1, 0.5, 0.25) under the white
# ambient light, which the device receives halved), the quad behind the glass
# after the script made it blue, the glass (the grab tinted by (0, 1, 1)) over
# it and over the background.
set(scene 50,50=51,51,102 228,240=128,64,32 700,450=51,51,230 750,600=0,51,230 750,700=0,51,102)
# The picture (x 650..850, y 500..700 from the bottom, texture row 0 at the
# top, one texel 50 pixels): its 4x4 checker of red and blue, or its 2x2 mip
# level, all green.
set(checker 675,92=255,0,0 725,92=0,0,255 675,142=0,0,255 825,242=255,0,0)
set(halved 675,92=0,255,0 725,92=0,255,0 675,142=0,255,0 825,242=0,255,0)

# Where the script's hit test found the GUI text, as a box of the picture.
function(find_hit_box out_var)
  string(REGEX MATCH "the hit test finds Label in pixels x ([0-9]+)\\.\\.([0-9]+), y ([0-9]+)\\.\\.([0-9]+); nothing at the corner"
         hit "${out}")
  if(NOT hit)
    message(FATAL_ERROR "the script's hit test did not find the GUI text:\n${out}")
  endif()
  # The script counts rows from the bottom.
  math(EXPR top "767 - ${CMAKE_MATCH_4}")
  math(EXPR bottom "767 - ${CMAKE_MATCH_3}")
  set(${out_var} "${CMAKE_MATCH_1},${top},${CMAKE_MATCH_2},${bottom}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "frame")
  find_hit_box(box)
  check_picture(${OUT}/frame5.png ${scene} ${checker} "inside:${box}=255,255,255")
elseif(CHECK STREQUAL "loss")
  if(NOT out MATCHES "The graphics context lost the engine's objects before frame 7")
    message(FATAL_ERROR "the context was not lost:\n${out}")
  endif()
  find_hit_box(box)
  check_picture(${OUT}/frame7.png same:${OUT}/frame6.png ${scene} ${checker} "inside:${box}=255,255,255")
elseif(CHECK STREQUAL "quality")
  if(NOT out MATCHES "quality level 0")
    message(FATAL_ERROR "the script did not change the quality level:\n${out}")
  endif()
  check_picture(${OUT}/frame7.png ${checker})
  check_picture(${OUT}/frame8.png ${scene} ${halved})
endif()
