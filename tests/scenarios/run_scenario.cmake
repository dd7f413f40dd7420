# Runs one scenario on a store file that is removed first, so every run
# starts from a fresh install.
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm ${STORE}-journal)
get_filename_component(store_dir ${STORE} DIRECTORY)
file(MAKE_DIRECTORY ${store_dir})
execute_process(COMMAND ${SIM} --store ${STORE} ${SCRIPT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scenario failed with exit code ${result}")
endif()
