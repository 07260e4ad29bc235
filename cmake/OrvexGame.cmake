# The functions a game of one's own calls in its CMakeLists.txt, the same in
# the engine's build (ORVEX_GAME_DIRS) and in a build of the game's folder
# on its own against an engine build folder (cmake/OrvexPackage.cmake).
# docs/making-a-game.md is the guide; Templates/Game the example.
include_guard(GLOBAL)

# orvex_game_scripts(<target> [DIRS <dir>...])
# The .cpp files below the folders (Scripts/ by default, Tests/ folders left
# out) as a script module: its classes register with the assembly their
# ORVEX_SCRIPT_CLASS lines name, and the game's player and builder link it
# whole.
function(orvex_game_scripts target)
  cmake_parse_arguments(ARG "" "" "DIRS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS Scripts)
  endif()
  if(NOT ORVEX_PACKAGE)
    orvex_library(${target} DIRS ${ARG_DIRS} DEPS orvex_player orvex_mono orvex_scriptruntime)
    orvex_script_module(${target})
    return()
  endif()
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/Tests/")
  if(NOT sources)
    message(FATAL_ERROR "orvex_game_scripts(${target}): no .cpp file below ${ARG_DIRS}")
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC Orvex::orvex_player Orvex::orvex_mono Orvex::orvex_scriptruntime)
  set_property(GLOBAL APPEND PROPERTY ORVEX_GAME_SCRIPT_MODULES ${target})
endfunction()

# orvex_game(<name> DESCRIPTION <file.json> [FRAMES <n>] [DRAWS] [INPUT <replay>] [EXPECT <expectation>...])
# Targets <name>_data (the data folder <build>/<name>Data, built from the
# description) and <name>_play (plays it: in a window until it is closed
# when a display exists, else 60 frames headless); with EXPECT, the CTest entry <name> builds
# the folder, plays it headless for FRAMES frames (on both GLES devices with
# DRAWS) and checks its "Sample end state:" line (Samples/check-sample.py).
function(orvex_game name)
  cmake_parse_arguments(ARG "DRAWS" "DESCRIPTION;FRAMES;INPUT" "EXPECT" ${ARGN})
  if(NOT ARG_DESCRIPTION)
    message(FATAL_ERROR "orvex_game(${name}): DESCRIPTION is required")
  endif()
  cmake_path(ABSOLUTE_PATH ARG_DESCRIPTION BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE description)
  set(data ${CMAKE_CURRENT_BINARY_DIR}/${name}Data)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}Data.stamp)
  # The description may name files beside it (pictures, sounds, shaders).
  cmake_path(GET description PARENT_PATH folder)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${folder}/*.json ${folder}/*.png ${folder}/*.wav ${folder}/*.ogg
       ${folder}/*.shader)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND $<TARGET_FILE:orvex-databuild> ${description} ${data}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS orvex-databuild ${inputs} VERBATIM)
  add_custom_target(${name}_data DEPENDS ${stamp})
  set(input)
  if(ARG_INPUT)
    set(input --input ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_INPUT})
  endif()
  add_custom_target(${name}_play COMMAND $<TARGET_FILE:orvex> ${data} ${input} DEPENDS ${name}_data orvex
                    USES_TERMINAL VERBATIM)
  if(NOT ARG_EXPECT)
    return()
  endif()
  if(NOT ARG_FRAMES)
    message(FATAL_ERROR "orvex_game(${name}): EXPECT needs FRAMES, the frames the check plays")
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(options --frames ${ARG_FRAMES})
  if(ARG_INPUT)
    list(APPEND options --input ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_INPUT})
  endif()
  if(ARG_DRAWS)
    list(APPEND options --draws)
  endif()
  add_test(NAME ${name}
           COMMAND Python3::Interpreter ${ORVEX_ROOT}/Samples/check-sample.py --builder $<TARGET_FILE:orvex-databuild>
                   --player $<TARGET_FILE:orvex> --description ${description} --work ${CMAKE_CURRENT_BINARY_DIR}/${name}Check
                   --pixels ${ORVEX_ROOT}/scripts/png-pixels.py ${options} ${ARG_EXPECT})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ORVEX_GL_TEST_ENVIRONMENT}" TIMEOUT 120)
endfunction()

# A game built on its own: its player "orvex" and builder "orvex-databuild",
# the engine's entry points linked with the engine's libraries and, whole, the
# engine's script modules and the game's own (and with ORVEX_BUNDLED_GAME the
# bundled ones), run once the game's list has been read. The built-in resources go beside the player, where it looks.
function(orvex_game_programs)
  get_property(game_modules GLOBAL PROPERTY ORVEX_GAME_SCRIPT_MODULES)
  if(ORVEX_BUNDLED_GAME)
    list(APPEND game_modules ${ORVEX_ENGINE_BUNDLED_SCRIPT_MODULES})
  endif()
  foreach(program orvex orvex-databuild)
    add_executable(${program} ${ORVEX_PROGRAM_SOURCES_${program}})
    target_link_libraries(${program} PRIVATE ${ORVEX_PROGRAM_LIBRARIES_${program}})
    target_compile_definitions(${program} PRIVATE ${ORVEX_PROGRAM_DEFINITIONS_${program}})
    if(ORVEX_ENGINE_REPLACE_NEW)
      target_sources(${program} PRIVATE $<TARGET_OBJECTS:Orvex::orvex_new_delete>)
    endif()
    foreach(module ${ORVEX_ENGINE_SCRIPT_MODULES} ${game_modules})
      target_link_libraries(${program} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${module}>")
    endforeach()
  endforeach()
  add_custom_command(TARGET orvex POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy ${ORVEX_BUILTIN_RESOURCES}
                             "$<TARGET_FILE_DIR:orvex>/Data/orvex default resources" VERBATIM)
endfunction()
