# One interface target carries the warning set and the Qt strictness macros;
# every target of the project links it instead of touching CMAKE_CXX_FLAGS.
add_library(tovek_options INTERFACE)

if(MSVC)
  target_compile_options(tovek_options INTERFACE /W4 /WX /permissive- /utf-8)
else()
  target_compile_options(tovek_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough
    -Werror)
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
endif()
