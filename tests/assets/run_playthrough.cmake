# Runs the playthrough script on the baked pack with the log echoed, and
# fails when the script fails or the engine reports an asset problem.
file(REMOVE ${WORKDIR}/playthrough.sqlite)
execute_process(
  COMMAND ${SIM} --verbose --assets ${ASSETS} --store ${WORKDIR}/playthrough.sqlite ${SCRIPT}
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "playthrough failed (${result}):\n${out}\n${err}")
endif()
string(REGEX MATCHALL "\\[px\\] (missing|unreadable|bad)[^\n]*" problems "${err}")
if(problems)
  string(REPLACE ";" "\n" problems "${problems}")
  message(FATAL_ERROR "the playthrough logged asset problems:\n${problems}")
endif()
