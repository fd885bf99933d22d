# Release information for the metainfo and the Debian package (cpack -G DEB).

set(TOVEK_DEVELOPERS "The Tovek Configure Keyboard developers")
set(TOVEK_MAINTAINER "${TOVEK_DEVELOPERS} <developers@tovekkeys.org>")

# The release date is that of the version's section in CHANGELOG.md (so two builds of
# one commit are the same), unless TOVEK_RELEASE_DATE gives another.
set(TOVEK_RELEASE_DATE "" CACHE STRING "Release date, YYYY-MM-DD (empty: CHANGELOG.md's)")
set(tovek_release_date "${TOVEK_RELEASE_DATE}")
if(NOT tovek_release_date)
  set(tovek_release_date "${TOVEK_CHANGELOG_DATE}")
endif()
if(NOT tovek_release_date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "TOVEK_RELEASE_DATE must read YYYY-MM-DD, not \"${tovek_release_date}\"")
endif()
# Read by data/ for the metainfo.
set(TOVEK_RELEASE_DATE_ISO "${tovek_release_date}")

if(NOT UNIX OR APPLE)
  return()
endif()

# The Debian changelog wants the date with its weekday: the days since 1970 of the
# civil date (H. Hinnant's days_from_civil), handed to string(TIMESTAMP).
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month "${month} + 9")
else()
  math(EXPR month "${month} - 3")
endif()
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era
  "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR release_epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${release_epoch}")
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

# /usr/share/doc/tovek-keys: the licence in Debian's machine-readable copyright format
# (the MIT licence is called Expat there), and the changelog a Debian package carries.
include(GNUInstallDirs)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tovek-keys)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines)
# The licence's terms, from LICENSE without its title and copyright line.
set(license_text "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Permission is hereby granted")
    set(in_terms TRUE)
  endif()
  if(NOT in_terms)
    continue()
  elseif(line STREQUAL "")
    set(line ".")
  endif()
  string(APPEND license_text " ${line}\n")
endforeach()
# Both programs contain nlohmann/json (header-only, Expat too), whose notice goes with them:
# its holders as the copyright file of the Debian package it was built from names them.
set(json_copyright_file /usr/share/doc/nlohmann-json3-dev/copyright)
set(json_holders "")
if(EXISTS ${json_copyright_file})
  file(READ ${json_copyright_file} json_copyright)
  foreach(files IN ITEMS "\\*" "include/nlohmann/detail/conversions/to_chars.hpp"
                         "include/nlohmann/detail/output/serializer.hpp")
    if(json_copyright MATCHES "Files: ${files}\nCopyright: ([^\n]*)\nLicense: Expat\n")
      string(APPEND json_holders " ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  string(STRIP "${json_holders}" json_holders)
endif()
set(json_paragraph "")
if(json_holders)
  set(json_paragraph
    "Files: usr/bin/tovek-keys usr/bin/tovek-keys-cli\n"
    "Copyright: ${json_holders}\n"
    "License: Expat\n"
    "Comment: nlohmann/json, compiled into both programs.\n"
    "\n")
  string(JOIN "" json_paragraph ${json_paragraph})
else()
  message(WARNING "${json_copyright_file} names no holders of nlohmann/json: a Debian package "
    "made from this build lacks its notice")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/package/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Tovek Configure Keyboard\n"
  "Source: ${PROJECT_HOMEPAGE_URL}\n"
  "\n"
  "Files: *\n"
  "Copyright: 2026 ${TOVEK_DEVELOPERS}\n"
  "License: Expat\n"
  "\n"
  "${json_paragraph}"
  "License: Expat\n"
  "${license_text}")
file(WRITE ${CMAKE_BINARY_DIR}/package/changelog
  "tovek-keys (${PROJECT_VERSION}) unstable; urgency=medium\n"
  "\n"
  "  * Release ${PROJECT_VERSION}.\n"
  "\n"
  " -- ${TOVEK_MAINTAINER}  ${changelog_date}\n")
find_program(GZIP_EXECUTABLE gzip REQUIRED)
# -n: no name or time stamp in the archive, so it is the same on every build.
execute_process(COMMAND ${GZIP_EXECUTABLE} -9nf changelog
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovek-keys)
set(CPACK_PACKAGE_VENDOR "${TOVEK_DEVELOPERS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard binding editor for the Tovek hockey games")
# Lines of at most 80 characters, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
  "Tovek Configure Keyboard opens the key file user.log of the Tovek hockey\n"
  "games (editions 2005, 06, 07, 08 and 09), lists every binding with its game\n"
  "action and key, lets you press a new key for any of them and writes the file\n"
  "back in the layout of the edition you choose.\n"
  "\n"
  "The package holds the editor, tovek-keys, and the command line tovek-keys-cli,\n"
  "which shows, checks, changes and converts key files without a window.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOVEK_MAINTAINER}")
# Not "games": that section is for the games themselves, installed in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins no library links: the icons of the tool bar and the window are SVG, and the
# window needs the platform plugins (X11 among them), which libqt6gui6 only recommends.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-qpa-plugins")
# Qt's Wayland platform, a plugin too: with it the editor runs natively on a Wayland
# desktop and names keys by the compositor's keymap; without it, under XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
