# find_package(dirseek): the imported target dirseek::dirseek, header folder included.
include(${CMAKE_CURRENT_LIST_DIR}/dirseek-targets.cmake)
