# Read by CPack before it makes a package (CPACK_PROJECT_CONFIG_FILE), so that
# the same commit gives the same packages wherever and whenever it is built:
# every file time in them is SOURCE_DATE_EPOCH (the reproducible-builds
# convention), which CPack's archive writer and binutils' strip take from the
# environment. When it is not set, it is set here to the date of the last
# commit of the source tree, and outside a git checkout to a fixed date.
# CPACK_VEXLAR_SOURCE_DIR names the source tree,
# CPACK_VEXLAR_FALLBACK_SOURCE_DATE_EPOCH the fixed date
# (VexlarPackaging.cmake).

if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "")
  find_program(VEXLAR_GIT git)
  if(VEXLAR_GIT)
    # Only a checkout of this tree counts, not one that merely holds it (an
    # unpacked source archive inside another project's checkout).
    execute_process(COMMAND ${VEXLAR_GIT} -C ${CPACK_VEXLAR_SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
    if(result EQUAL 0 AND top STREQUAL CPACK_VEXLAR_SOURCE_DIR)
      execute_process(COMMAND ${VEXLAR_GIT} -C ${CPACK_VEXLAR_SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
      if(NOT result EQUAL 0)
        set(epoch "")
      endif()
    endif()
  endif()
  if(epoch STREQUAL "")
    set(epoch ${CPACK_VEXLAR_FALLBACK_SOURCE_DATE_EPOCH})
    message(STATUS "SOURCE_DATE_EPOCH=${epoch}, the fixed date: no git checkout to take the last commit's from")
  else()
    message(STATUS "SOURCE_DATE_EPOCH=${epoch}, the last commit's date")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

# CPack ignores a value that is not a whole number and takes the clock instead.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}': it must be seconds since 1970-01-01 UTC")
endif()
