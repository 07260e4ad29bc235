# Plays the template game as its user would: a copy of its folder outside
# the engine's tree, configured with -DOrvex_DIR=<engine build folder>, built,
# and its own CTest entry run. Its builder must carry the game's assembly and
# not the bundled game's.
#   TEMPLATE  the template folder    WORK  a folder of the run's own
#   ENGINE_BUILD  the engine's build folder    GENERATOR, COMPILER, C_COMPILER  the engine build's
file(REMOVE_RECURSE ${WORK})
file(COPY ${TEMPLATE}/ DESTINATION ${WORK}/MyGame)
set(build ${WORK}/build)
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()
run("configuring the game" ${CMAKE_COMMAND} -S ${WORK}/MyGame -B ${build} -G ${GENERATOR} -DOrvex_DIR=${ENGINE_BUILD}
    -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER})
run("building the game" ${CMAKE_COMMAND} --build ${build} -j2)
foreach(program orvex orvex-databuild)
  if(NOT EXISTS ${build}/${program})
    message(FATAL_ERROR "the game's build made no ${program}")
  endif()
endforeach()
run("the game's check" ${CMAKE_CTEST_COMMAND} --test-dir ${build} -R "^template$" --output-on-failure)
message(STATUS "${out}")

# The game's builder knows its own behaviour and none of the bundled game's.
file(WRITE ${WORK}/bundled.json
     "{ \"levels\": [ { \"scene\": [ { \"gameObject\": \"Logic\", \"components\": [ { \"script\": \"QZ_Logic\" } ] } ] } ] }")
execute_process(COMMAND ${build}/orvex-databuild ${WORK}/bundled.json ${WORK}/BundledData RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status STREQUAL "0" OR NOT "${out}${err}" MATCHES "QZ_Logic', which no script assembly holds")
  message(FATAL_ERROR "the game's builder took the bundled game's behaviour QZ_Logic (${status}):\n${out}${err}")
endif()
