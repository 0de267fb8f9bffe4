# Run mandoc's linter over every manual page; any message at all is a failure.
execute_process(COMMAND ${MANDOC} -T lint -W warning ${PAGES}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "mandoc lint (status ${status}):\n${out}${err}")
endif()
list(LENGTH PAGES count)
message(STATUS "${count} manual pages lint clean")
