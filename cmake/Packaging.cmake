# Release information for the metainfo.

set(TOVEK_DEVELOPERS "The Tovek Configure Keyboard developers")

# The release date comes from the sources, never from the clock, so two builds of one
# commit are the same: TOVEK_RELEASE_DATE when given, else SOURCE_DATE_EPOCH (which
# package builders set), else the date of the last commit.
set(TOVEK_RELEASE_DATE "" CACHE STRING
  "Release date, YYYY-MM-DD (empty: from SOURCE_DATE_EPOCH or the last commit)")
set(tovek_release_date "${TOVEK_RELEASE_DATE}")
if(NOT tovek_release_date)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch)
    find_package(Git QUIET)
    if(Git_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT epoch)
    message(FATAL_ERROR "No release date: set TOVEK_RELEASE_DATE or SOURCE_DATE_EPOCH "
                        "(outside a git checkout)")
  endif()
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP tovek_release_date "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()
if(NOT tovek_release_date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "TOVEK_RELEASE_DATE must read YYYY-MM-DD, not \"${tovek_release_date}\"")
endif()
# Read by data/ for the metainfo.
set(TOVEK_RELEASE_DATE_ISO "${tovek_release_date}")
