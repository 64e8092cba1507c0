# cmake -DRUNNER=program -DWORK_DIR=folder -DARGS=a|b -DCODE=n [-DOUT=text] [-DNOT_OUT=text] [-DERR=text]
#       [-DFILE=path] -P run_case.cmake
# Runs the program in the folder; checks the exit status, the texts of stdout and stderr (output_checks.cmake)
# and that FILE was written.
include(${CMAKE_CURRENT_LIST_DIR}/output_checks.cmake)
string(REPLACE "|" ";" args "${ARGS}")
if(DEFINED FILE)
  file(REMOVE ${FILE})
endif()
execute_process(COMMAND ${RUNNER} ${args} WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
check_run("${code}" "${out}" "${err}")
if(DEFINED FILE AND NOT EXISTS ${FILE})
  message(FATAL_ERROR "${FILE} was not written")
endif()
