# Makes one file of a package from a file of the source tree, at build time:
#   cmake -DMODE=gzip -DINPUT=in -DOUTPUT=out.gz -P VexlarPackageFile.cmake
#     compressed as Debian wants it: gzip -9n, best and with no name or time
#     stamp, so that the same input always gives the same bytes;
#   cmake -DMODE=crlf -DINPUT=in -DOUTPUT=out -P VexlarPackageFile.cmake
#     with every line ending in CR LF, for Windows editors.
if(NOT DEFINED MODE OR NOT DEFINED INPUT OR NOT DEFINED OUTPUT)
  message(FATAL_ERROR "MODE, INPUT and OUTPUT are needed")
endif()

# The build tool makes no folder for a custom command's output (Ninja does,
# Unix Makefiles does not), so the script makes its own.
get_filename_component(output_folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_folder})

if(MODE STREQUAL "gzip")
  find_program(VEXLAR_GZIP gzip REQUIRED)
  execute_process(COMMAND ${VEXLAR_GZIP} -9n -c ${INPUT}
                  OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "gzip of ${INPUT} failed: ${result}")
  endif()
elseif(MODE STREQUAL "crlf")
  file(READ ${INPUT} text)
  # Any CR LF already there stays one CR LF.
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${OUTPUT} "${text}")
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
