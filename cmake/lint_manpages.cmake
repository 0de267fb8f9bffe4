# Run mandoc's linter over every manual page; any message at all is a failure.  Without
# mandoc the test says it was skipped (the test's SKIP_REGULAR_EXPRESSION).
# -DPAGES=<page;...>
find_program(MANDOC mandoc)
if(NOT MANDOC)
    message("skipped: mandoc is not installed")
    return()
endif()
execute_process(COMMAND ${MANDOC} -T lint -W warning ${PAGES}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "mandoc lint (status ${status}):\n${out}${err}")
endif()
list(LENGTH PAGES count)
message(STATUS "${count} manual pages lint clean")
