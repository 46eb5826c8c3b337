# Runs valdoria-console (with FLAGS, such as --desktop) on SCRIPT and compares its standard output and exit status
# with the expected ones.
execute_process(COMMAND ${CONSOLE} ${FLAGS} ${SCRIPT} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
                WORKING_DIRECTORY ${WORKDIR})
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output differs\n--- expected\n${expected}--- got\n${out}--- stderr\n${err}")
endif()
if(NOT status STREQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}")
endif()
