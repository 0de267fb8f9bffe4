# Debian packages split as Debian splits a library and its tools, and a source tarball:
# cpack in a build configured for /usr (the package preset does it all).  The first line
# of each component's description is the package's synopsis.

set(CPACK_PACKAGE_NAME texkit)
set(CPACK_PACKAGE_VENDOR "The texkit authors")
set(CPACK_PACKAGE_CONTACT "texkit maintainers <texkit@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL texkit libdirseek6 libdirseek-dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION tex)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/texkit")
# Dependencies on system libraries come from the binaries; the one between the packages
# from the components (dpkg-shlibdeps cannot know a library that is not installed yet).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${KIT_LIB_DIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_TEXKIT_PACKAGE_NAME texkit)
set(CPACK_COMPONENT_TEXKIT_DEPENDS libdirseek6)
set(CPACK_COMPONENT_TEXKIT_DESCRIPTION "small programs that serve a TeX installation
Ten command-line programs, each doing one job in one pass: ixmerge merges
document indexes, minidex sorts page-wise mini-indexes, inkscan prints the
bounding box of a raw PBM or PPM picture, ideoent, ideoentsj and ideoentb5
rewrite entity references for East Asian typesetting, transdump dumps
compiled translation tables, hexfont converts PFB fonts to PFA, stepscale
converts magnification steps and permcalc computes permission bits.")

set(CPACK_DEBIAN_LIBDIRSEEK6_PACKAGE_NAME libdirseek6)
set(CPACK_DEBIAN_LIBDIRSEEK6_PACKAGE_SECTION libs)
# A shlibs file that asks for this version or a later one, a symbols file (checked against
# the library by the build) and ldconfig run by trigger.  CPack names control files by
# their own names, so the two are copied under those.  Multi-Arch and the leaving out of
# CPack's own ldconfig scripts, which CPack 3.25 cannot be told, are done after it
# (cmake/finish_debs.cmake).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(control ${CMAKE_BINARY_DIR}/debian/libdirseek6)
configure_file(${PROJECT_SOURCE_DIR}/dirseek/libdirseek6.symbols ${control}/symbols COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/dirseek/triggers ${control}/triggers COPYONLY)
set(CPACK_DEBIAN_LIBDIRSEEK6_PACKAGE_CONTROL_EXTRA "${control}/symbols;${control}/triggers")
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/finish_debs.cmake)
set(KIT_MULTI_ARCH_SAME libdirseek6)
set(CPACK_COMPONENT_LIBDIRSEEK6_DESCRIPTION "path-search library for TeX data files
The dirseek library finds the data files of a TeX installation by name,
suffix and search path, and opens them, optionally tracing each open and
close on standard error.")

set(CPACK_DEBIAN_LIBDIRSEEK-DEV_PACKAGE_NAME libdirseek-dev)
set(CPACK_DEBIAN_LIBDIRSEEK-DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_LIBDIRSEEK-DEV_DEPENDS libdirseek6)
set(CPACK_COMPONENT_LIBDIRSEEK-DEV_DESCRIPTION
    "path-search library for TeX data files - development files
The header, the link library, the pkg-config and CMake package files and
the manual pages of the dirseek library, which finds and opens the data
files of a TeX installation.")

# One date for everything a package build writes: SOURCE_DATE_EPOCH when the caller gives
# it, else the last commit's, else the one a source tarball was made with.  CPack and
# dpkg-deb take their time stamps from it, so two builds of one commit give the same bytes.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
find_package(Git QUIET)
if(epoch STREQUAL "" AND GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(epoch STREQUAL "" AND EXISTS ${PROJECT_SOURCE_DIR}/cmake/tarball-date)
    file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/tarball-date epoch LIMIT_COUNT 1)
endif()
if(epoch STREQUAL "")
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
endif()
set(KIT_SOURCE_DATE_EPOCH ${epoch})
set(ENV{SOURCE_DATE_EPOCH} ${epoch})  # string(TIMESTAMP) follows it
string(TIMESTAMP KIT_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

# Debian wants a copyright file and a changelog in each package's documentation folder.
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in changelog @ONLY)
add_custom_command(OUTPUT changelog.gz
    COMMAND gzip -9nkf changelog
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS changelog.gz)
foreach(package IN LISTS CPACK_COMPONENTS_ALL)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${package})
    install(FILES LICENSE RENAME copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${package})
endforeach()

# The source tarball holds exactly the tracked files, whatever else lies in the tree: the
# files are copied into a folder of the build's at cpack time (cmake/cpack_project.cmake)
# and packed from there.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${CMAKE_BINARY_DIR}/source-tree;/")
set(CPACK_SOURCE_IGNORE_FILES "")

# What cpack itself runs: the date, the check for the tools the packages need, the
# tarball's files.
set(KIT_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(KIT_GIT ${GIT_EXECUTABLE})
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake.in cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_project.cmake)

include(CPack)
