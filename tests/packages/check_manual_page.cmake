# Formats the manual page as man(1) would, with every groff warning on:
#   cmake -DPAGE=vexlar-calc.1 -P check_manual_page.cmake
# Fails on any warning or error, and when the page lacks a section that it
# must have.
find_program(GROFF groff REQUIRED)
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
                RESULT_VARIABLE result ERROR_VARIABLE complaints)
if(NOT result EQUAL 0 OR NOT complaints STREQUAL "")
  message(FATAL_ERROR "groff -man -ww -z ${PAGE} (status ${result}):\n${complaints}")
endif()

file(READ ${PAGE} page)
foreach(section NAME SYNOPSIS DESCRIPTION ENTRIES "READING ENTRIES" FIGURES "THE CLOSING WAIT" "EXIT STATUS"
                EXAMPLES COPYRIGHT)
  if(NOT page MATCHES "\n\\.SH \"?${section}\"?\n")
    message(FATAL_ERROR "${PAGE} has no section ${section}")
  endif()
endforeach()
message(STATUS "${PAGE}: no warnings")
