# ulvane-check --fix on a copy of a script: the file must read as the expected fixed script,
# byte for byte, and the status must be 1 for the errors no fix removes. The script's own
# problems stay where no fix proves (the else after "if (@)").
# Usage: cmake -DCHECKER=... -DSCRIPT=... -DEXPECTED=... -DWORK_DIR=... -P fix_file.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
get_filename_component(name "${SCRIPT}" NAME)
configure_file("${SCRIPT}" "${WORK_DIR}/${name}" COPYONLY)
execute_process(COMMAND "${CHECKER}" --fix "${name}" WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(READ "${WORK_DIR}/${name}" fixed)
file(READ "${EXPECTED}" expected)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "status ${status}, expected 1; standard error: ${errors}")
endif()
if(NOT fixed STREQUAL expected)
  message(FATAL_ERROR "the fixed file reads:\n${fixed}\nexpected:\n${expected}")
endif()
if(NOT output MATCHES "\\[no-else\\]")
  message(FATAL_ERROR "the problems left are not printed: ${output}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
