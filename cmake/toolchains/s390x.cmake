# Debian's s390x (64-bit, big-endian) with Debian's cross compiler, run under qemu-user.
# CTest runs the test programs under the emulator named below; the tests start the
# kit's programs as any process would, so the kernel must hand those to the emulator too:
# qemu-user-binfmt's entry, registered (as .ci/run does), with QEMU_LD_PREFIX naming the
# target's libraries (as the s390x test preset does).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KIT_TRIPLET s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/${KIT_TRIPLET})
