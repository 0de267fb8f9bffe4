cmake_minimum_required(VERSION 3.25)
# Install the programs' component into a scratch directory and check that every alias page
# there is a symbolic link to its page, that the page itself is a file, and that the
# install manifest lists the links.  A component install writes its own manifest, so a
# user's build/install_manifest.txt is left alone.
# -DBUILD=<build dir> -DDEST=<scratch dir> -DMANDIR=<relative manual directory>
# -DPAGE=<man1/page.1.gz> -DALIASES=<man1/a.1.gz;...>
file(REMOVE_RECURSE ${DEST})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component texkit
        --prefix ${DEST}/usr
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "install failed (${status}):\n${err}")
endif()
file(STRINGS ${BUILD}/install_manifest_texkit.txt manifest)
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
    if(NOT "${mandir}/${alias}" IN_LIST manifest)
        message(FATAL_ERROR "${alias} is missing from the install manifest")
    endif()
endforeach()
file(REMOVE_RECURSE ${DEST})
