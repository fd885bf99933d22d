# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads variant,
# which GoogleTest and Qt need) and runs the results under wine.
#   -DCMAKE_FIND_ROOT_PATH=<Qt for Windows>   where find_package looks besides mingw's own
#   -DTOVEK_MINGW_STATIC_RUNTIME=OFF           link the compiler's runtime as DLLs (as Qt is)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOVEK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOVEK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVEK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVEK_MINGW_TRIPLE}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TOVEK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOVEK_MINGW_STATIC_RUNTIME)

# Static runtime by default: the executables then need no mingw DLLs next to them. A
# build with Qt shares one runtime with Qt's DLLs instead.
if(NOT DEFINED TOVEK_MINGW_STATIC_RUNTIME OR TOVEK_MINGW_STATIC_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# Lets ctest and gtest_discover_tests run the test executables.
find_program(TOVEK_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(TOVEK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOVEK_WINE})
endif()
