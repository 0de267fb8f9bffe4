# What every Debian cross compiler shares: KIT_TRIPLET-gcc and -g++, and the target's
# headers and libraries under /usr/KIT_TRIPLET, where CMake must look for them alone.
set(CMAKE_C_COMPILER ${KIT_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KIT_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${KIT_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
