# Shared build settings and the helpers that turn a directory into a library
# plus a test executable. Sources are globbed so adding a file needs no edit here.

set(ORVEX_ROOT ${CMAKE_SOURCE_DIR})

# Developer aid: a list of regexes of source paths left out of every library and
# test executable (for building one part of the tree while another is in flux).
set(ORVEX_DEV_EXCLUDE "" CACHE STRING "Regexes of source paths to leave out of the build")
find_package(Threads REQUIRED)
# A version manager's shim on PATH (pyenv's is a shell script) looks the
# interpreter up again each time it starts one, and the tests start Python
# hundreds of times: they run the interpreter it stands for.
if(NOT DEFINED Python3_EXECUTABLE)
  find_program(orvex_python_on_path NAMES python3 NO_CACHE)
  if(orvex_python_on_path)
    execute_process(COMMAND ${orvex_python_on_path} -c "import sys; print(sys.executable)" RESULT_VARIABLE status
                    OUTPUT_VARIABLE orvex_python OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(status EQUAL 0 AND EXISTS "${orvex_python}")
      set(Python3_EXECUTABLE ${orvex_python} CACHE FILEPATH "The Python interpreter of the tests and tools")
    endif()
  endif()
endif()

add_library(orvex_options INTERFACE)
target_include_directories(orvex_options INTERFACE ${ORVEX_ROOT})
target_compile_options(orvex_options INTERFACE -Wall -Wextra -fno-fast-math -ffp-contract=off)
target_link_libraries(orvex_options INTERFACE Threads::Threads)
if(ORVEX_WERROR)
  target_compile_options(orvex_options INTERFACE -Werror)
endif()
if(ORVEX_REPLACE_NEW)
  target_compile_definitions(orvex_options INTERFACE ORVEX_REPLACE_NEW=1)
endif()
if(ORVEX_SANITIZE)
  target_compile_definitions(orvex_options INTERFACE ORVEX_SANITIZE=1)
  # Test code (targets with ORVEX_TEST_CODE set: test and benchmark sources)
  # carries no undefined-behaviour checks: they are for the engine and game
  # code it drives, and in the test framework's expanded macros they cost a
  # third of the test build.
  target_compile_options(
    orvex_options INTERFACE -fsanitize=address$<$<NOT:$<BOOL:$<TARGET_PROPERTY:ORVEX_TEST_CODE>>>:,undefined>
                            -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # Nor are its own loads, stores, stack frames and globals instrumented:
  # that is another third of its compile. Its heap still comes from the
  # sanitizer's allocator (the engine's accesses to it are checked), with the
  # leak check and the interceptors of the C library; the sanitizer's macros
  # and interface stay, so tests asking whether memory is poisoned still work.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(test_code "$<BOOL:$<TARGET_PROPERTY:ORVEX_TEST_CODE>>")
    foreach(param asan-instrument-reads asan-instrument-writes asan-stack asan-globals)
      target_compile_options(orvex_options INTERFACE $<${test_code}:--param=${param}=0>)
    endforeach()
  endif()
  # Position-dependent executables: a sanitized test binary would otherwise
  # carry millions of load-time relocations (tens of megabytes each).
  target_link_options(orvex_options INTERFACE -fsanitize=address,undefined -no-pie)
endif()
# lld links the large sanitized test executables several times faster than
# the default linker.
find_program(ORVEX_LLD ld.lld)
option(ORVEX_USE_LLD "Link with lld where it is installed" ON)
if(ORVEX_USE_LLD AND ORVEX_LLD)
  target_link_options(orvex_options INTERFACE -fuse-ld=lld)
endif()
if(ORVEX_TSAN)
  target_compile_definitions(orvex_options INTERFACE ORVEX_TSAN=1)
  target_compile_options(orvex_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(orvex_options INTERFACE -fsanitize=thread)
endif()

# Unity batches: a target marked UNITY compiles its sources sixteen at a time,
# which pays the shared headers and the inline code they expand once per batch
# instead of once per file. Its files must not share file-local names (give
# helpers names of their own).
# Batches keep the order of the sources, so tests register in the order they
# did file by file. Sources matching an APART regex share batches only among
# themselves (for files whose shared helpers' headers cannot meet the others'
# in one batch); those matching a SKIP regex compile on their own. BATCH sets
# another number of files per batch for a target whose files are larger or
# smaller than most.
option(ORVEX_UNITY "Compile targets marked UNITY in batches" ON)
function(orvex_unity target)
  if(NOT ORVEX_UNITY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "BATCH" "APART;SKIP" ${ARGN})
  set(size 16)
  if(ARG_BATCH)
    set(size ${ARG_BATCH})
  endif()
  # A batch includes its files, so GCC takes a test deriving from a fixture
  # of a file's anonymous namespace for one in a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
  set(batches 0)
  foreach(kind together apart)
    set(${kind}_files ${size})
  endforeach()
  foreach(source ${sources})
    set(kind together)
    foreach(rx ${ARG_SKIP})
      if(source MATCHES "${rx}")
        set(kind skip)
      endif()
    endforeach()
    foreach(rx ${ARG_APART})
      if(NOT kind STREQUAL "skip" AND source MATCHES "${rx}")
        set(kind apart)
      endif()
    endforeach()
    if(kind STREQUAL "skip")
      continue()
    endif()
    if(${kind}_files EQUAL size)
      math(EXPR batches "${batches} + 1")
      math(EXPR number "1000 + ${batches}")
      string(SUBSTRING ${number} 1 3 number)
      set(${kind}_batch ${target}_${number})
      set(${kind}_files 0)
    endif()
    math(EXPR ${kind}_files "${${kind}_files} + 1")
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${${kind}_batch})
  endforeach()
endfunction()

# Test code compiles unoptimised in the test configuration: it runs little of
# its own (the engine's libraries keep their optimisation), and the sanitizers'
# instrumentation of the test framework's expanded macros otherwise makes these
# sources the slowest of the build. Executables whose own code plays long
# scenes (OPTIMIZED) keep the optimisation, and a header image of their own.
# Test code carries no debug information there either: a sanitizer report
# names its functions, and the engine's frames keep their lines.
function(orvex_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Check>:-O0> $<$<CONFIG:Check>:-g0>)
  set_target_properties(${target} PROPERTIES ORVEX_TEST_CODE ON)
endfunction()
# The optimised form, for executables that play long scenes.
function(orvex_optimized_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Check>:-g0>)
  set_target_properties(${target} PROPERTIES ORVEX_TEST_CODE ON)
endfunction()

function(orvex_test_headers target optimized)
  if(optimized)
    orvex_optimized_test_code(${target})
    orvex_test_pch_headers(pch)
    target_precompile_headers(${target} PRIVATE ${pch})
  else()
    orvex_test_code(${target})
    orvex_test_pch()
    target_precompile_headers(${target} REUSE_FROM orvex_test_pch)
  endif()
endfunction()

# orvex_library(<target> [UNITY [UNITY_BATCH <n>] [UNITY_SKIP <regex>...]] DIRS <dir>... [DEPS <target>...] [EXCLUDE <regex>])
# Builds every .cpp below the given directories, except those in Tests/ folders.
function(orvex_library target)
  cmake_parse_arguments(ARG "UNITY" "UNITY_BATCH" "DIRS;DEPS;EXCLUDE;UNITY_SKIP" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/Tests/")
  foreach(rx ${ARG_EXCLUDE} ${ORVEX_DEV_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${rx}")
  endforeach()
  if(NOT sources)
    # A folder whose first sources are still to come.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE orvex_options ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC orvex_options ${ARG_DEPS})
  if(ARG_UNITY)
    orvex_unity(${target} BATCH "${ARG_UNITY_BATCH}" SKIP ${ARG_UNITY_SKIP})
  endif()
endfunction()

# orvex_tests(<target> [OWN_MAIN] [OPTIMIZED] [UNITY [UNITY_BATCH <n>] [UNITY_APART <regex>...] [UNITY_SKIP <regex>...]] LABEL <label> DIRS <dir>... DEPS <target>... [EXCLUDE <regex>...]
#             [FRESH_PROCESS <Suite.Test>...] [SEPARATE <entry> <filter>]... [PCH <header>...])
# One GoogleTest executable from every .cpp in the Tests/ folders below the
# directories, registered with CTest as one entry. Tests that check state a
# process starts with (and skip in a process that has moved past it) are
# listed under FRESH_PROCESS: each gets an entry of its own process. SEPARATE
# gives the tests a GoogleTest filter selects a CTest entry of their own name
# (which the main entry leaves out). PCH gives the executable an image of its
# own: the shared test headers plus the given ones.
function(orvex_tests target)
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "OWN_MAIN;SCRIPTS;UNITY;OPTIMIZED" "LABEL;UNITY_BATCH" "DIRS;DEPS;EXCLUDE;FRESH_PROCESS;SEPARATE;UNITY_APART;UNITY_SKIP;PCH" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER found INCLUDE REGEX "/Tests/")
    list(APPEND sources ${found})
  endforeach()
  foreach(rx ${ARG_EXCLUDE} ${ORVEX_DEV_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${rx}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  # Engine test executables share one main that sets the process up as the
  # player does; OWN_MAIN keeps a folder's own (for layers below the core).
  if(NOT ARG_OWN_MAIN)
    list(FILTER sources EXCLUDE REGEX "/Tests/TestMain\\.cpp$")
    orvex_engine_test_main(main)
    list(APPEND sources ${main})
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(ARG_UNITY)
    orvex_unity(${target} BATCH "${ARG_UNITY_BATCH}" APART ${ARG_UNITY_APART} SKIP ${ARG_UNITY_SKIP})
  endif()
  # Engine tests share the helpers of Runtime/TestSupport; those that run
  # scripts also its script side.
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${target} PRIVATE orvex_testsupport)
    if(ARG_SCRIPTS)
      target_link_libraries(${target} PRIVATE orvex_testsupport_scripts)
    endif()
  endif()
  # The test framework and the standard headers every test file includes are
  # parsed once for all test executables: a sanitized header image is over
  # 100 MB, too much to keep one per executable.
  if(ARG_PCH)
    if(ARG_OPTIMIZED)
      orvex_optimized_test_code(${target})
    else()
      orvex_test_code(${target})
    endif()
    orvex_test_pch_headers(pch)
    target_precompile_headers(${target} PRIVATE ${pch} ${ARG_PCH})
  else()
    orvex_test_headers(${target} "${ARG_OPTIMIZED}")
  endif()
  orvex_link_new_delete(${target})
  if(ARG_SCRIPTS)
    orvex_uses_script_modules(${target})
  endif()
  # One process per executable: the tests of a binary pass in any order, and a
  # process per test would spend most of the run starting sanitized processes.
  # Run a binary with --gtest_filter for a single test.
  set(apart ${ARG_FRESH_PROCESS})
  set(separate ${ARG_SEPARATE})
  while(separate)
    list(POP_FRONT separate entry entry_filter)
    list(APPEND apart ${entry_filter})
    add_test(NAME ${entry} COMMAND ${target} --gtest_brief=1 --gtest_filter=${entry_filter})
    set_tests_properties(${entry} PROPERTIES LABELS "${ARG_LABEL}")
  endwhile()
  set(filter)
  if(apart)
    list(JOIN apart ":" apart)
    set(filter "--gtest_filter=-${apart}")
  endif()
  # An entry of its own that takes every test ("*") leaves no main entry,
  # which would otherwise pass without running anything.
  if(NOT apart STREQUAL "*")
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 ${filter})
    set_tests_properties(${target} PROPERTIES LABELS "${ARG_LABEL}")
  endif()
  foreach(test ${ARG_FRESH_PROCESS})
    add_test(NAME ${target}.${test} COMMAND ${target} --gtest_brief=1 --gtest_filter=${test})
    # A skip here would mean the process was not fresh after all.
    set_tests_properties(${target}.${test} PROPERTIES LABELS "${ARG_LABEL}" FAIL_REGULAR_EXPRESSION "SKIPPED")
  endforeach()
endfunction()

# The precompiled headers every test executable reuses. Its flags are those of
# the tests (the common options and the test framework's); macros the tests add
# on top do not appear in these headers, so the image stays valid for them.
function(orvex_test_pch)
  if(TARGET orvex_test_pch)
    return()
  endif()
  # A C source too: test executables that compile C files look for a C image.
  set(sources)
  foreach(ext cpp c)
    set(source ${CMAKE_BINARY_DIR}/orvex_test_pch.${ext})
    if(NOT EXISTS ${source})
      file(WRITE ${source} "/* Holds the shared precompiled headers of the tests. */\n")
    endif()
    list(APPEND sources ${source})
  endforeach()
  add_library(orvex_test_pch OBJECT ${sources})
  target_link_libraries(orvex_test_pch PRIVATE orvex_options GTest::gtest GTest::gmock)
  orvex_test_code(orvex_test_pch)
  orvex_test_pch_headers(pch)
  target_precompile_headers(orvex_test_pch PRIVATE ${pch} "$<$<COMPILE_LANGUAGE:C>:<stddef.h$<ANGLE-R>>")
endfunction()

function(orvex_test_pch_headers out)
  set(pch)
  foreach(header gtest/gtest.h gmock/gmock.h algorithm functional map memory string vector)
    list(APPEND pch "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
  endforeach()
  set(${out} ${pch} PARENT_SCOPE)
endfunction()

# The shared main of engine test executables, as a list of object files.
function(orvex_engine_test_main out)
  if(NOT TARGET orvex_test_main)
    add_library(orvex_test_main OBJECT ${ORVEX_ROOT}/Runtime/Core/Tests/TestMain.cpp)
    target_link_libraries(orvex_test_main PRIVATE orvex_options GTest::gtest)
    orvex_test_code(orvex_test_main)
  endif()
  set(${out} $<TARGET_OBJECTS:orvex_test_main> PARENT_SCOPE)
endfunction()

# Executables link the global operator new/delete replacement as an object file,
# so the linker always takes it over the C++ library's.
function(orvex_link_new_delete target)
  if(ORVEX_REPLACE_NEW AND TARGET orvex_new_delete)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:orvex_new_delete>)
  endif()
endfunction()

# orvex_fuzz_target(<target> SOURCES <file>... INSTRUMENT <library>... DEPS <target>...)
# A libFuzzer executable (clang only, with -DORVEX_FUZZ=ON; scripts/fuzz.sh);
# the libraries it exercises get the fuzzer's coverage instrumentation.
option(ORVEX_FUZZ "Build the fuzz targets (needs clang)" OFF)
function(orvex_fuzz_target target)
  if(NOT ORVEX_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORVEX_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;INSTRUMENT;DEPS" ${ARGN})
  foreach(library ${ARG_INSTRUMENT})
    target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
endfunction()

# Script modules (the script API, the game) register their classes at static
# initialisation, so executables that run scripts link them whole: nothing
# refers to a class by symbol, only by name.
# The area a module comes from (ORVEX_SCRIPT_AREA, set by the top-level list):
# "engine" modules are those a game of one's own builds against.
function(orvex_script_module target)
  set_property(GLOBAL APPEND PROPERTY ORVEX_SCRIPT_MODULES ${target})
  if(ORVEX_SCRIPT_AREA STREQUAL "engine")
    set_property(GLOBAL APPEND PROPERTY ORVEX_ENGINE_SCRIPT_MODULES ${target})
  elseif(ORVEX_SCRIPT_AREA STREQUAL "bundled")
    set_property(GLOBAL APPEND PROPERTY ORVEX_BUNDLED_SCRIPT_MODULES ${target})
  endif()
endfunction()

function(orvex_uses_script_modules target)
  set_property(GLOBAL APPEND PROPERTY ORVEX_SCRIPT_MODULE_USERS ${target})
endfunction()

# Called once at the end of the top-level list, when every module is known.
function(orvex_link_script_modules)
  get_property(users GLOBAL PROPERTY ORVEX_SCRIPT_MODULE_USERS)
  get_property(modules GLOBAL PROPERTY ORVEX_SCRIPT_MODULES)
  foreach(user ${users})
    if(NOT TARGET ${user})
      continue()
    endif()
    foreach(module ${modules})
      get_target_property(type ${module} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        target_link_libraries(${user} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${module}>")
      else()
        target_link_libraries(${user} PRIVATE ${module})
      endif()
    endforeach()
  endforeach()
endfunction()

# Writes "<library> <dependency>..." lines for every library of the tree, for
# the layer check (scripts/check-layers.py) that CTest runs.
function(orvex_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    orvex_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(orvex_write_library_graph file)
  orvex_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(lines "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "LIBRARY$" OR NOT t MATCHES "^orvex_")
      continue()
    endif()
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${t} LINK_LIBRARIES)
    endif()
    set(line "${t}")
    foreach(d ${deps})
      if(d MATCHES "^orvex_" AND NOT d STREQUAL "orvex_options")
        string(APPEND line " ${d}")
      endif()
    endforeach()
    string(APPEND lines "${line}\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${lines}")
endfunction()

# Tests of a context of each version run in processes of their own: with
# MESA_GLES_VERSION_OVERRIDE=2.0 a process cannot make an ES 3 context.
set(ORVEX_GL_TEST_ENVIRONMENT EGL_PLATFORM=surfaceless GALLIUM_DRIVER=llvmpipe MESA_SHADER_CACHE_DISABLE=true)
# Mesa's driver keeps a few start-up allocations and is unloaded before the
# leak check, so they cannot even be named for a suppression. The same code
# runs leak-checked against the recording GL in the ordinary test executables.
if(ORVEX_SANITIZE)
  list(APPEND ORVEX_GL_TEST_ENVIRONMENT ASAN_OPTIONS=detect_leaks=0)
endif()

# orvex_gl_tests(<target> [ENGINE_MAIN] [UNITY] [OPTIMIZED] LABEL <label> SOURCES <file>... DEPS <target>...)
# One test executable whose suites named GLES2* run with the ES 2.0 override
# and whose other suites run without it; each test is its own CTest entry.
# The tests are found in the sources (TEST and TEST_F) so that each entry can
# carry its own environment.
function(orvex_gl_tests target)
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "ENGINE_MAIN;UNITY;OPTIMIZED" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  set(main)
  if(ARG_ENGINE_MAIN)
    orvex_engine_test_main(main)
  endif()
  add_executable(${target} ${ARG_SOURCES} ${main})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(ARG_UNITY)
    orvex_unity(${target})
  endif()
  orvex_test_headers(${target} "${ARG_OPTIMIZED}")
  orvex_link_new_delete(${target})
  gtest_add_tests(TARGET ${target} SOURCES ${ARG_SOURCES} TEST_LIST tests)
  set(es2_tests ${tests})
  list(FILTER es2_tests INCLUDE REGEX "^GLES2")
  set(other_tests ${tests})
  list(FILTER other_tests EXCLUDE REGEX "^GLES2")
  foreach(test ${es2_tests})
    set_tests_properties(${test} PROPERTIES LABELS "${ARG_LABEL};gl"
      ENVIRONMENT "${ORVEX_GL_TEST_ENVIRONMENT};MESA_GLES_VERSION_OVERRIDE=2.0")
  endforeach()
  foreach(test ${other_tests})
    set_tests_properties(${test} PROPERTIES LABELS "${ARG_LABEL};gl" ENVIRONMENT "${ORVEX_GL_TEST_ENVIRONMENT}")
  endforeach()
endfunction()

# Games of one's own (ORVEX_GAME_DIRS): each folder's CMakeLists.txt is read
# as a part of this build. It calls find_package(Orvex) as it does when it is
# configured on its own; here that finds the functions already defined.
function(orvex_add_game_dirs dirs)
  set(inside ${CMAKE_BINARY_DIR}/OrvexInTree)
  file(WRITE ${inside}/OrvexConfig.cmake "# The engine's own build: its functions are already defined.\n")
  set(Orvex_DIR ${inside})
  set(names)
  foreach(dir ${dirs})
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE folder)
    string(REGEX REPLACE "/$" "" folder "${folder}")
    if(NOT EXISTS ${folder}/CMakeLists.txt)
      message(FATAL_ERROR "ORVEX_GAME_DIRS: '${dir}' (${folder}) holds no CMakeLists.txt; "
                          "a game folder has one (docs/making-a-game.md, Templates/Game)")
    endif()
    cmake_path(GET folder FILENAME name)
    if(name IN_LIST names)
      message(FATAL_ERROR "ORVEX_GAME_DIRS: two game folders are named '${name}'")
    endif()
    list(APPEND names ${name})
    add_subdirectory(${folder} ${CMAKE_BINARY_DIR}/Games/${name})
  endforeach()
endfunction()

# Collects the targets a target links, and theirs, into the list <out>.
# Imported targets (the system's libraries) are left to the package's
# dependency file, which finds them again.
function(orvex_link_closure out)
  set(seen ${${out}})
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<LINK_ONLY:(.+)>$" OR item MATCHES "^\\$<LINK_LIBRARY:[A-Z_]+,(.+)>$")
      set(item ${CMAKE_MATCH_1})
    endif()
    # The system's libraries by imported name: the package finds them again.
    if(item MATCHES "^[A-Za-z0-9_]+::[A-Za-z0-9_:]+$")
      set_property(GLOBAL APPEND PROPERTY ORVEX_PACKAGE_IMPORTED_NAMES ${item})
    endif()
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(type ${item} TYPE)
    set(deps)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${item} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    foreach(dep ${deps} ${interface})
      if(NOT dep MATCHES "NOTFOUND$" AND NOT dep MATCHES "^::@")
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Writes the build folder's package: OrvexConfig.cmake, the engine's
# libraries as imported targets (Orvex::<library>), and what a game's own
# player and builder compile and link. A game configured on its own builds
# its modules and the two programs' entry points only.
function(orvex_export_package)
  if(NOT TARGET orvex OR NOT TARGET orvex-databuild)
    return()
  endif()
  get_property(modules GLOBAL PROPERTY ORVEX_ENGINE_SCRIPT_MODULES)
  set(programs)
  set(libraries)
  foreach(program orvex orvex-databuild)
    get_target_property(links ${program} LINK_LIBRARIES)
    get_target_property(sources ${program} SOURCES)
    get_target_property(dir ${program} SOURCE_DIR)
    set(files)
    foreach(source ${sources})
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE source)
      list(APPEND files ${source})
    endforeach()
    set(direct)
    foreach(link ${links})
      if(TARGET ${link})
        list(APPEND direct Orvex::${link})
      endif()
    endforeach()
    get_target_property(definitions ${program} COMPILE_DEFINITIONS)
    if(NOT definitions)
      set(definitions)
    endif()
    string(APPEND programs "set(ORVEX_PROGRAM_SOURCES_${program} \"${files}\")\n"
                           "set(ORVEX_PROGRAM_LIBRARIES_${program} \"${direct}\")\n"
                           "set(ORVEX_PROGRAM_DEFINITIONS_${program} \"${definitions}\")\n")
    orvex_link_closure(libraries ${links})
  endforeach()
  # The bundled game's and the demo's modules too: a game built on its own
  # links them when it asks for them (ORVEX_BUNDLED_GAME in its build).
  get_property(bundled GLOBAL PROPERTY ORVEX_BUNDLED_SCRIPT_MODULES)
  orvex_link_closure(libraries ${modules} ${bundled})
  if(ORVEX_REPLACE_NEW AND TARGET orvex_new_delete)
    list(APPEND libraries orvex_new_delete)
  endif()
  export(TARGETS ${libraries} NAMESPACE Orvex:: FILE ${CMAKE_BINARY_DIR}/OrvexTargets.cmake)
  set(engine_modules)
  foreach(module ${modules})
    list(APPEND engine_modules Orvex::${module})
  endforeach()
  set(bundled_modules)
  foreach(module ${bundled})
    list(APPEND bundled_modules Orvex::${module})
  endforeach()
  get_property(imported_names GLOBAL PROPERTY ORVEX_PACKAGE_IMPORTED_NAMES)
  list(REMOVE_DUPLICATES imported_names)
  list(SORT imported_names)
  get_target_property(player_dir orvex BINARY_DIR)
  file(WRITE ${CMAKE_BINARY_DIR}/OrvexConfig.cmake
       "# The Orvex engine's build folder as a package (written by its configure).\n"
       "set(ORVEX_ROOT \"${ORVEX_ROOT}\")\n"
       "set(ORVEX_ENGINE_BUILD \"${CMAKE_BINARY_DIR}\")\n"
       "set(ORVEX_ENGINE_BUILD_TYPE \"${CMAKE_BUILD_TYPE}\")\n"
       "set(ORVEX_ENGINE_CXX_COMPILER \"${CMAKE_CXX_COMPILER}\")\n"
       "set(ORVEX_ENGINE_CXX_FLAGS_CHECK \"${CMAKE_CXX_FLAGS_CHECK}\")\n"
       "set(ORVEX_ENGINE_COMPILER_LAUNCHER \"${CMAKE_CXX_COMPILER_LAUNCHER}\")\n"
       "set(ORVEX_GL_TEST_ENVIRONMENT \"${ORVEX_GL_TEST_ENVIRONMENT}\")\n"
       "set(ORVEX_ENGINE_REPLACE_NEW ${ORVEX_REPLACE_NEW})\n"
       "set(ORVEX_ENGINE_SCRIPT_MODULES \"${engine_modules}\")\n"
       "set(ORVEX_ENGINE_BUNDLED_SCRIPT_MODULES \"${bundled_modules}\")\n"
       "set(ORVEX_ENGINE_IMPORTED_NAMES \"${imported_names}\")\n"
       "set(ORVEX_BUILTIN_RESOURCES \"${player_dir}/Data/orvex default resources\")\n"
       "${programs}"
       "include(\"\${ORVEX_ROOT}/cmake/OrvexPackage.cmake\")\n")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/OrvexGame.cmake)
