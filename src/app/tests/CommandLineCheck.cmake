# The editor's own command line, run as a shell runs it: --help and --version print to
# standard output and end with 0 before any window, a command line it cannot use ends
# with 2 and says why on standard error.
# cmake -DEDITOR=<tovek-keys> -DVERSION=<x.y.z> -P CommandLineCheck.cmake

function(expect expected_code stream pattern)
  execute_process(COMMAND ${EDITOR} ${ARGN}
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
expect(2 stderr "frobnicate" --frobnicate)
expect(2 stderr "only one file" a/user.log b/user.log)
