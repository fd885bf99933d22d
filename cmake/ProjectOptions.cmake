# One interface target carries the warning set and the Qt strictness macros;
# every target of the project links it instead of touching CMAKE_CXX_FLAGS.
add_library(tovek_options INTERFACE)

# Off by default: a packager's or player's newer compiler brings new warnings, and those
# must not break their build. ./test and the check scripts turn it on for our compilers.
option(TOVEK_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

if(MSVC)
  target_compile_options(tovek_options INTERFACE /W4 /permissive- /utf-8)
else()
  target_compile_options(tovek_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
endif()
if(TOVEK_WARNINGS_AS_ERRORS AND MSVC)
  target_compile_options(tovek_options INTERFACE /WX)
elseif(TOVEK_WARNINGS_AS_ERRORS)
  target_compile_options(tovek_options INTERFACE -Werror)
endif()

target_compile_definitions(tovek_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_NO_KEYWORDS
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_UP_TO=0x060000)

if(TOVEK_SANITIZE)
  target_compile_options(tovek_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tovek_options INTERFACE -fsanitize=address,undefined)
  # The standard library's own checks too: a span or vector used out of its bounds stops
  # the test instead of reading past the end unseen.
  target_compile_definitions(tovek_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()
