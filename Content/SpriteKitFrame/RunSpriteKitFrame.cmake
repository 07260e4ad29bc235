# Builds the sprite kit's frame level from DESCRIPTION into OUT/Data, runs the
# player headless through OpenGL ES (the caller's environment caps it at ES
# 2.0) and checks frame 3 against what the level draws, known exactly:
#   - the packed sprite "Mirrored", 200 x 100 at (256, 384): its one frame is
#     the atlas's red and green texels side by side, drawn mirrored, so green
#     fills x 156..255 and red x 256..355 (rows 334..433 from the top);
#   - the super sprite "Super" at (768, 384) plays its default animation, the
#     second one, which lives on the child HolderB (the other atlas): its
#     yellow fills 160 x 160 (x 688..847, rows 304..463), and HolderA (blue,
#     240 x 240 around it) stays hidden, so the background shows around it.
# Channels may differ by 2, rectangles by 2 pixels.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${BUILDER} ${DESCRIPTION} ${OUT}/Data RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "building the data folder failed ('${status}'):\n${out}${err}")
endif()
execute_process(COMMAND ${PLAYER} ${OUT}/Data 4 --headless --gles --sandbox ${OUT}/sandbox
                        --screenshot 3 ${OUT}/frame3.png
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the run failed ('${status}'):\n${out}${err}")
endif()
string(FIND "${out}" "OpenGL ES 2.0" es2)
if(es2 EQUAL -1)
  message(FATAL_ERROR "the run did not draw through OpenGL ES 2.0:\n${out}")
endif()
set(background 50,50=51,51,102 1000,700=51,51,102 660,384=51,51,102 768,290=51,51,102)
set(mirrored inside:154,332,257,435=0,255,0 inside:254,332,357,435=255,0,0 158,336=0,255,0 253,431=0,255,0
             258,336=255,0,0 353,431=255,0,0)
set(super inside:686,302,849,465=255,255,0 690,306=255,255,0 845,461=255,255,0 768,384=255,255,0)
execute_process(COMMAND ${PYTHON} -S ${CHECKER} ${OUT}/frame3.png ${background} ${mirrored} ${super}
                RESULT_VARIABLE status OUTPUT_VARIABLE checked ERROR_VARIABLE checked)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${OUT}/frame3.png does not show what the level draws:\n${checked}\nThe run printed:\n${out}${err}")
endif()
