# Install the build into a scratch directory and check that every alias page there is a
# symbolic link to its page, and that the page itself is a file.
# -DBUILD=<build dir> -DDEST=<scratch dir> -DMANDIR=<relative manual directory>
# -DPAGE=<man1/page.1> -DALIASES=<man1/a.1;...>
file(REMOVE_RECURSE ${DEST})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${DEST}/usr
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "install failed (${status}):\n${err}")
endif()
set(mandir ${DEST}/usr/${MANDIR})
if(IS_SYMLINK ${mandir}/${PAGE} OR NOT EXISTS ${mandir}/${PAGE})
    message(FATAL_ERROR "${PAGE} is not installed as a file")
endif()
get_filename_component(page_name ${PAGE} NAME)
foreach(alias IN LISTS ALIASES)
    if(NOT IS_SYMLINK ${mandir}/${alias})
        message(FATAL_ERROR "${alias} is not a symbolic link")
    endif()
    file(READ_SYMLINK ${mandir}/${alias} target)
    if(NOT target STREQUAL page_name)
        message(FATAL_ERROR "${alias} points to ${target}, not ${page_name}")
    endif()
endforeach()
file(REMOVE_RECURSE ${DEST})
