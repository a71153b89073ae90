# One command line of ulvane-check's exercise mode, run in this folder: its standard output
# must read as the file EXPECTED, byte for byte, its exit status be STATUS, and its standard
# error hold one line of ulvane-check's when the status is 2 (an unfit exercise, an
# unreadable script), and nothing otherwise.
# Usage: cmake -DCHECKER=... -DARGS=a|b|c -DEXPECTED=... -DSTATUS=N -P golden.cmake
string(REPLACE "|" ";" args "${ARGS}")
get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
execute_process(COMMAND "${CHECKER}" ${args} WORKING_DIRECTORY "${here}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(READ "${here}/${EXPECTED}" expected)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "status ${status}, expected ${STATUS}; standard error: ${errors}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "standard output reads:\n${output}\nexpected:\n${expected}")
endif()
if(STATUS EQUAL 2)
  set(said "^ulvane-check: [^\n]+\n$")
else()
  set(said "^$")
endif()
if(NOT errors MATCHES "${said}")
  message(FATAL_ERROR "standard error reads:\n${errors}")
endif()
