# Usage: cmake -DCLI=PROGRAM -DVERSION=V -DDATE=YYYY-MM-DD -DOUT=FILE -P CliManPage.cmake
# Writes the command line's manual page from its own --help texts, so that the page
# and the program never tell two stories.

function(help_text out)
  execute_process(COMMAND ${CLI} ${ARGN} --help
    OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CLI} ${ARGN} --help failed (${status}): ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Help text as roff: backslashes and minus signs escaped, no line taken for a request.
function(roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help_text(main_help)
# What every command takes is told once, in the program's own help.
set(shared_options "\nEvery command also takes:")

# The commands as the program's help lists them: "  NAME  what it does".
string(FIND "${main_help}" "\nCommands:\n" start)
string(SUBSTRING "${main_help}" ${start} -1 listing)
string(REGEX MATCHALL "\n  [a-z]+ " entries "${listing}")
set(sections "")
foreach(entry IN LISTS entries)
  string(STRIP "${entry}" command)
  help_text(command_help ${command})
  string(FIND "${command_help}" "${shared_options}" shared)
  if(shared GREATER 0)
    string(SUBSTRING "${command_help}" 0 ${shared} command_help)
  endif()
  roff(command_help "${command_help}")
  string(APPEND sections ".SS ${command}\n.nf\n${command_help}\n.fi\n")
endforeach()
if(sections STREQUAL "")
  message(FATAL_ERROR "no commands found in the help of ${CLI}")
endif()

roff(main_help "${main_help}")
file(WRITE "${OUT}" ".TH TOVEK\\-KEYS\\-CLI 1 \"${DATE}\" \"tovek\\-keys ${VERSION}\" \"User Commands\"
.SH NAME
tovek\\-keys\\-cli \\- read and change the keyboard bindings of the Tovek hockey games
.SH DESCRIPTION
.nf
${main_help}
.fi
.SH COMMANDS
${sections}.SH SEE ALSO
.BR tovek\\-keys (1)
")
