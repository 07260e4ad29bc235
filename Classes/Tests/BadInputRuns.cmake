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

# A replayed resign stops the frames, not the replay's clock: the later
# activate arrives and the run reaches its end. A replay that leaves the
# application inactive ends the run with a message instead of a hang.
add_test(NAME orvex_player.ReplayedResignAndActivateRunToTheEnd
         COMMAND ${CMAKE_COMMAND} -DPLAYER=$<TARGET_FILE:orvex> -DBUILDER=$<TARGET_FILE:orvex-databuild>
                 -DDESCRIPTION=${CMAKE_SOURCE_DIR}/Content/Demo/demo.json -DDATA=${runs}/ResignActivate -DFRAMES=30
                 "-DEXTRA=--input$<SEMICOLON>${content}/resign-activate.replay"
                 "-DEXPECT_TEXT=applicationWillResignActive$<SEMICOLON>Ran 30 frames"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/Tests/RunDemoFolder.cmake)
add_test(NAME orvex_player.ReplayEndingInactiveStopsTheRun
         COMMAND ${CMAKE_COMMAND} -DDATA=${runs}/ResignOnly -DFRAMES=30 -DEXPECT_STATUS=1
                 "-DEXTRA=--input$<SEMICOLON>${content}/resign-only.replay"
                 "-DEXPECT_TEXT=orvex: the input replay ended with the application inactive; the run stops after frame 2"
                 ${prepared})
add_test(NAME orvex_player.ReplayThatIsADirectoryIsRefused
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:orvex>
                 "-DARGS=${CMAKE_CURRENT_BINARY_DIR}/EmptyData$<SEMICOLON>3$<SEMICOLON>--headless$<SEMICOLON>--input$<SEMICOLON>${content}"
                 "-DEXPECT_TEXT=orvex: the input replay \"${content}\" is a directory, not a replay file"
                 -P ${CMAKE_SOURCE_DIR}/cmake/ExpectFailure.cmake)
set_tests_properties(orvex_player.ReplayedResignAndActivateRunToTheEnd orvex_player.ReplayEndingInactiveStopsTheRun
                     orvex_player.ReplayThatIsADirectoryIsRefused PROPERTIES LABELS player TIMEOUT 120)

# Replay paths that hold no replay file, for both options: refused at once by name.
foreach(option Replay Input)
  string(TOLOWER "--${option}" flag)
  foreach(case "fifo|AFIFO" "device|AnEndlessDevice" "directory|ADirectory" "huge|TooLarge")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 kind)
    list(GET case 1 name)
    add_test(NAME orvex_player.${option}PathThatIs${name}IsRefused
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:orvex> -DOPTION=${flag} -DKIND=${kind}
                     -DWORK=${runs}/${option}Path${name} -P ${CMAKE_CURRENT_SOURCE_DIR}/Tests/ReplayPathRun.cmake)
    set_tests_properties(orvex_player.${option}PathThatIs${name}IsRefused PROPERTIES LABELS player TIMEOUT 120)
  endforeach()
endforeach()

# A preferences file that is a FIFO (start-up once waited for a writer) or a
# link to an endless device (once read without end): refused by name, the
# run goes on with empty preferences and the file is left as it was.
foreach(case "IsAFIFO|fifo|a FIFO" "LinksToAnEndlessDevice|endless|a device")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 prefs)
  list(GET case 2 kind)
  add_test(NAME orvex_player.PreferencesFileThat${name}IsRefused
           COMMAND ${CMAKE_COMMAND} -DDATA=${runs}/Prefs${prefs} -DFRAMES=30 -DEXPECT_STATUS=0 -DPREFS=${prefs}
                   "-DEXPECT_TEXT=${runs}/Prefs${prefs}.sandbox/Documents/PlayerPrefs.bin is ${kind}, not a preferences file; starting with no preferences$<SEMICOLON>Ran 30 frames"
                   ${prepared})
  set_tests_properties(orvex_player.PreferencesFileThat${name}IsRefused PROPERTIES LABELS player TIMEOUT 120)
endforeach()

# A text mesh of the second level whose font holds offset and margins at the
# ends of their ranges: refused by name, and the text asks for its glyphs.
add_test(NAME orvex_player.FontOffsetAndMarginsPastTheirRangeAreRefused
         COMMAND ${CMAKE_COMMAND} -DDATA=${runs}/DamagedFont -DFRAMES=90 -DEXPECT_STATUS=0
                 -DGROW=levels/1/scene -DGROW_OBJECT=${content}/DamagedFontLabel.json
                 "-DEXPECT_TEXT=Font 'Label.Font': m_AsciiStartOffset -2147483648 is out of range (-1114111 to 1114111); 0 is used$<SEMICOLON>Font 'Label.Font': m_CharacterPadding 2147483647 is out of range (0 to 1024); 0 is used$<SEMICOLON>Font 'Label.Font': m_CharacterSpacing -2147483648 is out of range (0 to 1024); 1 is used$<SEMICOLON>Level 1 (Second) loaded$<SEMICOLON>Ran 90 frames"
                 ${prepared})
set_tests_properties(orvex_player.FontOffsetAndMarginsPastTheirRangeAreRefused PROPERTIES LABELS player)

# The second level's camera draws into a render texture, which is still the
# active target when the run ends: a clean exit says nothing about it.
add_test(NAME orvex_player.CameraOnARenderTextureExitsQuietly
         COMMAND ${CMAKE_COMMAND} -DDATA=${runs}/CameraTarget -DFRAMES=90 -DEXPECT_STATUS=0 -DEXTRA=--gles
                 "-DSET1=levels/1/sharedAssets/8={\"class\": \"RenderTexture\", \"name\": \"Second.Target\", \"fields\": {\"m_Name\": \"Second.Target\", \"m_Width\": 64, \"m_Height\": 64}}"
                 "-DSET2=levels/1/scene/5/fields/m_TargetTexture=\"Second.Target\""
                 "-DEXPECT_TEXT=Level 1 (Second) loaded$<SEMICOLON>Ran 90 frames"
                 "-DFORBID_TEXT=Destroying active render texture$<SEMICOLON>Releasing render texture that is set to be RenderTexture.active!"
                 ${prepared})
set_tests_properties(orvex_player.CameraOnARenderTextureExitsQuietly PROPERTIES LABELS "player;gl"
                     ENVIRONMENT "${ORVEX_GL_TEST_ENVIRONMENT}")

# A camera target whose stored size, anti-aliasing and depth format no device
# makes (written by the builder without its rules): corrected by name, drawn into.
if(TARGET orvex_databuild_unchecked)
  add_test(NAME orvex_player.RenderTextureSurfacesPastTheirRangeAreCorrected
           COMMAND ${CMAKE_COMMAND} -DDATA=${runs}/BadCameraTarget -DFRAMES=90 -DEXPECT_STATUS=0 -DEXTRA=--gles
                   "-DSET1=levels/1/sharedAssets/8={\"class\": \"RenderTexture\", \"name\": \"Second.Target\", \"fields\": {\"m_Name\": \"Second.Target\", \"m_Width\": -64, \"m_Height\": 64, \"m_AntiAliasing\": 3, \"m_DepthFormat\": 7}}"
                   "-DSET2=levels/1/scene/5/fields/m_TargetTexture=\"Second.Target\""
                   "-DEXPECT_TEXT=RenderTexture 'Second.Target': width -64 is below 1; 1 is used$<SEMICOLON>RenderTexture 'Second.Target': anti-aliasing 3 is not 1, 2, 4 or 8; 2 is used$<SEMICOLON>RenderTexture 'Second.Target': depth format 7 is not 0, 1 or 2; 2 is used$<SEMICOLON>Ran 90 frames"
                   -DPLAYER=$<TARGET_FILE:orvex> -DBUILDER=$<TARGET_FILE:orvex_databuild_unchecked>
                   -DDESCRIPTION=${CMAKE_SOURCE_DIR}/Content/Demo/demo.json
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/Tests/RunDamagedDemoFolder.cmake)
  set_tests_properties(orvex_player.RenderTextureSurfacesPastTheirRangeAreCorrected PROPERTIES LABELS "player;gl"
                       ENVIRONMENT "${ORVEX_GL_TEST_ENVIRONMENT}")
endif()

# A data folder that is a file, or is not there: a line of its own says so
# (start-up's own failure lines follow, as for a folder without mainData).
foreach(case "AFile|${CMAKE_CURRENT_SOURCE_DIR}/main.cpp|is a file, not a folder"
             "Missing|${runs}/NoSuchFolder|does not exist")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 folder)
  list(GET case 2 reason)
  add_test(NAME orvex_player.DataFolderThatIs${name}IsNamed
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:orvex> "-DARGS=${folder}$<SEMICOLON>3$<SEMICOLON>--headless"
                   "-DEXPECT_TEXT=The data folder '${folder}' ${reason}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/ExpectFailure.cmake)
  set_tests_properties(orvex_player.DataFolderThatIs${name}IsNamed PROPERTIES LABELS player)
endforeach()

# Every 3D and 2D physics class from data (Tools/DataBuild/Tests/PhysicsScene.json:
# bodies, colliders, joints, a character controller, materials) built by the
# builder and played: the level loads and runs without an error. The same
# description seeds the description fuzz target, and the physics data fuzz
# target (scripts/fuzz-physics-data.sh) mutates scenes like it.
add_test(NAME orvex_player.PhysicsSceneFromDataPlays
         COMMAND ${CMAKE_COMMAND} -DPLAYER=$<TARGET_FILE:orvex> -DBUILDER=$<TARGET_FILE:orvex-databuild>
                 -DDESCRIPTION=${CMAKE_SOURCE_DIR}/Tools/DataBuild/Tests/PhysicsScene.json -DDATA=${runs}/PhysicsScene
                 -DFRAMES=120 -P ${CMAKE_CURRENT_SOURCE_DIR}/Tests/RunDemoFolder.cmake)
set_tests_properties(orvex_player.PhysicsSceneFromDataPlays PROPERTIES LABELS player TIMEOUT 120)
