# The editor's own command line, run as a shell runs it: --help and --version print to
# standard output and end with 0 before any window, without a display too, a command line
# it cannot use ends with 2 and says why on standard error.
# cmake -DEDITOR=<tovek-keys> -DVERSION=<x.y.z> -P CommandLineCheck.cmake

# expect(CODE STREAM PATTERN [DISPLAY] ARG...): without DISPLAY, with no display at all, nor
# a platform that needs none.
function(expect expected_code stream pattern)
  set(args ${ARGN})
  set(environment -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)
  list(GET args 0 first)
  if(first STREQUAL "DISPLAY")
    list(REMOVE_AT args 0)
    set(environment -E env QT_QPA_PLATFORM=offscreen)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${environment} ${EDITOR} ${args}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(stream STREQUAL "stdout")
    set(text "${out}")
  else()
    set(text "${err}")
  endif()
  if(NOT code STREQUAL "${expected_code}" OR NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "tovek-keys ${ARGN}: expected exit ${expected_code} and ${stream} "
                        "matching '${pattern}', got ${code}\nstdout: ${out}\nstderr: ${err}")
  endif()
endfunction()

string(REPLACE "." "\\." version_pattern "${VERSION}")
expect(0 stdout "^tovek-keys ${version_pattern}\n$" --version)
expect(0 stdout "Usage: [^\n]*tovek-keys \\[options\\] \\[file\\]" --help)
expect(0 stdout "Usage: [^\n]*tovek-keys \\[options\\] \\[file\\].*-stylesheet FILE" --help-all)
expect(0 stdout "^tovek-keys ${version_pattern}\n$" a/user.log --version)
expect(2 stderr "only one file" a/user.log b/user.log)
# An option the editor does not know may be one of Qt's: it is the application's to refuse.
expect(2 stderr "frobnicate" DISPLAY --frobnicate)
expect(0 stdout "^tovek-keys ${version_pattern}\n$" DISPLAY -stylesheet none.qss --version)
