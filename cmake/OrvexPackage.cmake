# Read by an engine build folder's OrvexConfig.cmake: a game configured on its
# own (find_package(Orvex), -DOrvex_DIR=<engine build folder>) gets the
# engine's libraries as imported targets Orvex::<library> and builds only its
# own script modules and the entry points of its player and builder.
if(TARGET Orvex::orvex_player)
  return()
endif()

# The libraries of the system the engine's libraries link, found again under
# the names the engine's lists gave them.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVEX_BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(ORVEX_SOUND_LIBS REQUIRED IMPORTED_TARGET sndfile vorbisfile libmpg123 libopenmpt sdl2)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
foreach(package CURL ZLIB PNG JPEG Freetype box2d nlohmann_json pugixml)
  find_package(${package} REQUIRED)
endforeach()

# A library the engine came to link that is not found above would only fail
# at generation, far from here.
foreach(name ${ORVEX_ENGINE_IMPORTED_NAMES})
  if(NOT TARGET ${name})
    message(FATAL_ERROR "Orvex: the engine's libraries link ${name}, which ${CMAKE_CURRENT_LIST_FILE} does not "
                        "find: add the find call that makes it there")
  endif()
endforeach()

include(${ORVEX_ENGINE_BUILD}/OrvexTargets.cmake)

# The game's own code compiles as the engine's did: same compiler, standard,
# configuration and flags, or the two would not link (the sanitizers, the
# allocator replacement).
if(NOT CMAKE_CXX_COMPILER STREQUAL ORVEX_ENGINE_CXX_COMPILER)
  message(WARNING "Orvex: this build compiles with ${CMAKE_CXX_COMPILER}, the engine's build folder with "
                  "${ORVEX_ENGINE_CXX_COMPILER}; configure with -DCMAKE_CXX_COMPILER=${ORVEX_ENGINE_CXX_COMPILER}")
endif()
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE ${ORVEX_ENGINE_BUILD_TYPE} CACHE STRING "" FORCE)
endif()
if(NOT CMAKE_CXX_FLAGS_CHECK)
  set(CMAKE_CXX_FLAGS_CHECK "${ORVEX_ENGINE_CXX_FLAGS_CHECK}" CACHE STRING "" FORCE)
endif()
if(ORVEX_ENGINE_COMPILER_LAUNCHER AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ORVEX_ENGINE_COMPILER_LAUNCHER})
endif()

# The bundled game, the demo and the samples stay out of a game's player and
# builder unless it asks for them (from an engine build that has them).
option(ORVEX_BUNDLED_GAME "Link the engine build's bundled game, demo and sample modules too" OFF)
if(ORVEX_BUNDLED_GAME AND NOT ORVEX_ENGINE_BUNDLED_SCRIPT_MODULES)
  message(FATAL_ERROR "ORVEX_BUNDLED_GAME: the engine build folder ${ORVEX_ENGINE_BUILD} has no bundled game "
                      "(it was configured with ORVEX_BUNDLED_GAME off)")
endif()

set(ORVEX_PACKAGE ON)
# The game's own checks are CTest entries of its build folder.
enable_testing()
include(${ORVEX_ROOT}/cmake/OrvexGame.cmake)
# The game's player and builder are made once its whole list has been read.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orvex_game_programs)
