# Debian's i386 with Debian's cross compiler (i686, x87 floating point, no SSE2).  Its
# programs run natively on an amd64 kernel once the i386 C and C++ runtime libraries are
# installed (dpkg --add-architecture i386; apt-get install libc6:i386 libstdc++6:i386).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KIT_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
