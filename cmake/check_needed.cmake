cmake_minimum_required(VERSION 3.25)
# Every program loads no shared library but libc.so.6 and those it is let have: the
# NEEDED entries of its dynamic section, read with readelf.
# -DREADELF=<readelf> -DPROGRAMS=<path|library|...;...>
foreach(entry IN LISTS PROGRAMS)
    string(REPLACE "|" ";" allowed "${entry}")
    list(POP_FRONT allowed program)
    execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic
        RESULT_VARIABLE status)
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]*\\]" needed "${dynamic}")
    foreach(line IN LISTS needed)
        string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${line}")
        if(NOT library IN_LIST allowed AND NOT library STREQUAL "libc.so.6")
            string(APPEND extra "${program} needs ${library}\n")
        endif()
    endforeach()
    if(NOT status EQUAL 0 OR NOT needed MATCHES "libc.so.6")
        string(APPEND extra "${program}: no dynamic section read\n")
    endif()
endforeach()
if(extra)
    message(FATAL_ERROR "${extra}")
endif()
