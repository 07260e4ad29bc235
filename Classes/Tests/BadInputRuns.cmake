# The player run on content and surroundings that once crashed or hung it,
# built by the real builder (RunDamagedDemoFolder.cmake).
set(prepared -DPLAYER=$<TARGET_FILE:orvex> -DBUILDER=$<TARGET_FILE:orvex-databuild>
             -DDESCRIPTION=${CMAKE_SOURCE_DIR}/Content/Demo/demo.json -P ${CMAKE_CURRENT_SOURCE_DIR}/Tests/RunDamagedDemoFolder.cmake)
set(content ${CMAKE_CURRENT_SOURCE_DIR}/Tests/Content)
set(runs ${CMAKE_CURRENT_BINARY_DIR}/BadInput)

# Thousands of the second level's shaders, each naming the next (the last the
# first) as its fallback or through a used pass: the level loads. (Shaders
# run only on a GL device.)
foreach(kind Fallback UsePass)
  set(text "Level 1 (Second) loaded")
  if(kind STREQUAL "Fallback")
    string(APPEND text "$<SEMICOLON>is not used: its own fallbacks go on for 64 shaders or more")
  endif()
  add_test(NAME orvex_player.ShaderRingOf3000By${kind}Loads
           COMMAND ${CMAKE_COMMAND} -DDATA=${runs}/ShaderRing${kind} -DFRAMES=90 -DEXPECT_STATUS=0
                   -DGROW=levels/1/sharedAssets -DGROW_COUNT=3000 -DGROW_OBJECT=${content}/Shader${kind}Ring.json
                   -DEXTRA=--gles "-DEXPECT_TEXT=${text}$<SEMICOLON>Ran 90 frames" ${prepared})
  set_tests_properties(orvex_player.ShaderRingOf3000By${kind}Loads PROPERTIES LABELS "player;gl"
                       ENVIRONMENT "${ORVEX_GL_TEST_ENVIRONMENT}")
endforeach()
