# The shipped 32-bit Windows programs (MinGW-w64, POSIX thread model).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# ctest and gtest discovery run the test programs through Wine's 32-bit loader,
# which works only where the kernel runs 32-bit code (scripts/test probes it).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
