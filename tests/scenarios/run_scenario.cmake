# Runs one scenario on a store file that is removed first, so every run
# starts from a fresh install. A script may state what it expects of the
# simulator itself in its first lines:
#   # exit: N          the exit status (default 0)
#   # stderr: REGEX    a pattern the error output must match
#   # args: ARGS       further options of purrlux-sim (e.g. --tz Asia/Tokyo)
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm ${STORE}-journal)
get_filename_component(store_dir ${STORE} DIRECTORY)
file(MAKE_DIRECTORY ${store_dir})

file(STRINGS ${SCRIPT} header LIMIT_COUNT 5)
set(expected_exit 0)
set(expected_stderr "")
set(extra_args "")
foreach(line IN LISTS header)
  if(line MATCHES "^# exit: ([0-9]+)")
    set(expected_exit ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# stderr: (.*)$")
    set(expected_stderr "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^# args: (.*)$")
    separate_arguments(extra_args UNIX_COMMAND "${CMAKE_MATCH_1}")
  endif()
endforeach()

execute_process(COMMAND ${SIM} --store ${STORE} ${extra_args} ${SCRIPT}
                RESULT_VARIABLE result
                ERROR_VARIABLE errors)
message("${errors}")
if(NOT result EQUAL expected_exit)
  message(FATAL_ERROR "purrlux-sim exited with ${result}, expected ${expected_exit}")
endif()
if(expected_stderr AND NOT errors MATCHES "${expected_stderr}")
  message(FATAL_ERROR "error output does not match: ${expected_stderr}")
endif()
