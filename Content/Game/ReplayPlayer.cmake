# The player a replay runner's runs play on: PLAYER (the test build's own),
# or the one ORVEX_REPLAY_PLAYER names in the environment (e.g. the release
# build's, built from the same sources). With
# FIRST_RUN_OWN_PLAYER the first run stays on PLAYER: each level is played
# once under the sanitizers, and both players must leave the one golden.
# Sets runsPlayer, and firstRunPlayer for the first run.
function(choose_replay_players)
  set(runs "${PLAYER}")
  if(NOT "$ENV{ORVEX_REPLAY_PLAYER}" STREQUAL "")
    set(runs "$ENV{ORVEX_REPLAY_PLAYER}")
    if(NOT EXISTS "${runs}")
      message(FATAL_ERROR "ORVEX_REPLAY_PLAYER names ${runs}, which does not exist: build it, or leave "
                          "ORVEX_REPLAY_PLAYER unset to replay on ${PLAYER}")
    endif()
  endif()
  set(first "${runs}")
  if(FIRST_RUN_OWN_PLAYER)
    set(first "${PLAYER}")
  endif()
  set(runsPlayer "${runs}" PARENT_SCOPE)
  set(firstRunPlayer "${first}" PARENT_SCOPE)
endfunction()
