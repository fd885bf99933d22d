# The version, its date and every release's notes, read from CHANGELOG.md, the one place
# they are written. Its sections, newest first, each start
#   ## [VERSION] - YYYY-MM-DD
# and hold paragraphs, "### Heading" lines and "- " items (continued on lines indented
# by two spaces). Included before project(), which takes the newest version.
# Sets:
#   TOVEK_CHANGELOG_VERSION  the newest section's version
#   TOVEK_CHANGELOG_DATE     its date
#   TOVEK_APPSTREAM_RELEASES the <release> elements of every section, for the metainfo

set(_changelog ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_changelog})
endif()
file(READ ${_changelog} _rest)

set(TOVEK_CHANGELOG_VERSION "")
set(TOVEK_CHANGELOG_DATE "")
set(TOVEK_APPSTREAM_RELEASES "")
set(_section_regex "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")

# The text of a line as AppStream's description markup takes it: the XML characters
# escaped, Markdown's `code` and [links](...) as their plain words.
function(_tovek_plain out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "`" "" text "${text}")
  string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One paragraph or item at a time: "p" or "li" and its text, flushed when it ends.
set(_kind "")
set(_text "")
set(_in_list FALSE)
set(_body "")
macro(_tovek_flush)
  if(_kind)
    _tovek_plain(_plain "${_text}")
    if(_kind STREQUAL "li" AND NOT _in_list)
      string(APPEND _body "        <ul>\n")
      set(_in_list TRUE)
    elseif(NOT _kind STREQUAL "li" AND _in_list)
      string(APPEND _body "        </ul>\n")
      set(_in_list FALSE)
    endif()
    if(_kind STREQUAL "li")
      string(APPEND _body "          <li>${_plain}</li>\n")
    else()
      string(APPEND _body "        <p>${_plain}</p>\n")
    endif()
  endif()
  set(_kind "")
  set(_text "")
endmacro()
macro(_tovek_end_release)
  _tovek_flush()
  if(_in_list)
    string(APPEND _body "        </ul>\n")
    set(_in_list FALSE)
  endif()
  if(_version)
    string(APPEND TOVEK_APPSTREAM_RELEASES
      "    <release version=\"${_version}\" date=\"${_date}\">\n"
      "      <description>\n${_body}      </description>\n"
      "    </release>\n")
  endif()
  set(_body "")
endmacro()

set(_version "")
# Line by line, without CMake's lists, which would split a line at a ";".
while(NOT _rest STREQUAL "")
  string(FIND "${_rest}" "\n" _end)
  if(_end EQUAL -1)
    set(_line "${_rest}")
    set(_rest "")
  else()
    string(SUBSTRING "${_rest}" 0 ${_end} _line)
    math(EXPR _end "${_end} + 1")
    string(SUBSTRING "${_rest}" ${_end} -1 _rest)
  endif()
  string(REGEX REPLACE "\r$" "" _line "${_line}")
  if(_line MATCHES "^## ")
    _tovek_end_release()
    if(NOT _line MATCHES "${_section_regex}")
      message(FATAL_ERROR "CHANGELOG.md: a section must start \"## [1.2.3] - YYYY-MM-DD\", "
                          "not \"${_line}\"")
    endif()
    set(_version ${CMAKE_MATCH_1})
    set(_date ${CMAKE_MATCH_2})
    if(NOT TOVEK_CHANGELOG_VERSION)
      set(TOVEK_CHANGELOG_VERSION ${_version})
      set(TOVEK_CHANGELOG_DATE ${_date})
    endif()
  elseif(NOT _version)
    # the title and introduction
  elseif(_line MATCHES "^### (.*)$")
    _tovek_flush()
    set(_kind "p")
    set(_text "${CMAKE_MATCH_1}:")
    _tovek_flush()
  elseif(_line MATCHES "^- (.*)$")
    _tovek_flush()
    set(_kind "li")
    set(_text "${CMAKE_MATCH_1}")
  elseif(_line MATCHES "^  +(.*)$" AND _kind)
    string(APPEND _text " ${CMAKE_MATCH_1}")
  elseif(_line STREQUAL "")
    _tovek_flush()
  elseif(_kind STREQUAL "p")
    string(APPEND _text " ${_line}")
  else()
    _tovek_flush()
    set(_kind "p")
    set(_text "${_line}")
  endif()
endwhile()
_tovek_end_release()

if(NOT TOVEK_CHANGELOG_VERSION)
  message(FATAL_ERROR "CHANGELOG.md has no section \"## [1.2.3] - YYYY-MM-DD\"")
endif()

# cmake -P cmake/Changelog.cmake prints the version and its date, for scripts.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${TOVEK_CHANGELOG_VERSION} ${TOVEK_CHANGELOG_DATE}")
endif()
