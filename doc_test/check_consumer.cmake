cmake_minimum_required(VERSION 3.25)
# Build SOURCE/consumer.c against an installed library with find_package and with
# pkg-config, and run both builds.  With BUILD, install the library's two components from
# that build into WORK/prefix first (component installs leave install_manifest.txt alone);
# with PREFIX, use the tree there.  The consumer is C, built with CC if given, else cc.
# -DBUILD=<build dir> | -DPREFIX=<installed prefix>, -DWORK=<scratch dir>
# -DSOURCE=<consumer folder> [-DCC=<C compiler>]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
        ERROR_VARIABLE err WORKING_DIRECTORY ${WORK})
    if(NOT status EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "${command}: status ${status}\n${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()
# run_consumer(program name): it must print "<name>: table.ctp".  A sanitized build's
# library carries its runtime; the consumers here are plain.
function(run_consumer program name)
    run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir}
        ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ${program} table)
    if(NOT out STREQUAL "${name}: table.ctp\n")
        message(FATAL_ERROR "${name} printed \"${out}\"")
    endif()
endfunction()

set(prefix ${PREFIX})
if(DEFINED BUILD)
    set(prefix ${WORK}/prefix)
    foreach(component IN ITEMS libdirseek6 libdirseek-dev)
        run(${CMAKE_COMMAND} --install ${BUILD} --component ${component} --prefix ${prefix})
    endforeach()
endif()
file(GLOB_RECURSE pc_file ${prefix}/*/dirseek.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
get_filename_component(lib_dir "${pc_dir}" DIRECTORY)
file(WRITE ${WORK}/table.ctp "")
# A machine without a C compiler has the test skipped (SKIP_REGULAR_EXPRESSION), as one
# without pkg-config has the second half skipped.
if(NOT CC)
    find_program(CC cc)
endif()
if(NOT CC)
    message("skipped: no C compiler (cc) is installed")
    return()
endif()

# find_package: the imported target brings the header folder and the library.
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/by_cmake -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_C_COMPILER=${CC})
run(${CMAKE_COMMAND} --build ${WORK}/by_cmake)
run_consumer(${WORK}/by_cmake/consumer consumer)

# pkg-config: the flags it gives are all the compiler needs.
find_program(PKG_CONFIG pkg-config)
if(NOT PKG_CONFIG)
    message("skipped: pkg-config is not installed; the find_package build passed")
    return()
endif()
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(${PKG_CONFIG} --cflags --libs dirseek)
separate_arguments(flags UNIX_COMMAND "${out}")
run(${CC} -o ${WORK}/by_pkg_config ${SOURCE}/consumer.c ${flags})
run_consumer(${WORK}/by_pkg_config by_pkg_config)
file(REMOVE_RECURSE ${WORK})
