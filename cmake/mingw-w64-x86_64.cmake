# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads variant,
# which GoogleTest needs) and runs the results under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOVEK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOVEK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVEK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVEK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TOVEK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the executables then need no mingw DLLs next to them under wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Lets ctest and gtest_discover_tests run the test executables.
find_program(TOVEK_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(TOVEK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOVEK_WINE})
endif()
