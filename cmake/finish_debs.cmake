# Run by cpack after the Debian packages are made, for what CPack 3.25 cannot be told:
# the Multi-Arch field of the library package, and no maintainer scripts of CPack's own
# around the library (they call ldconfig, which the package's trigger already runs).
# The package is unpacked, mended and built again with dpkg-deb, which takes its time
# stamps from SOURCE_DATE_EPOCH as CPack does.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${deb} NAME)
    if(NOT name MATCHES "^libdirseek6_.*\\.deb$")
        continue()
    endif()
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/finish-libdirseek6)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb -R ${deb} ${tree} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-deb -R ${deb} failed")
    endif()
    file(READ ${tree}/DEBIAN/control control)
    string(REGEX REPLACE "(^|\n)Architecture: ([^\n]*)\n" "\\1Architecture: \\2\nMulti-Arch: same\n"
        control "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}")
    file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b ${tree} ${deb}
        RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-deb -b ${tree} failed")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()
