# Read by CPack before it makes a package (CPACK_PROJECT_CONFIG_FILE), so that
# the same commit gives the same packages wherever and whenever it is built:
# every file time in them is SOURCE_DATE_EPOCH (the reproducible-builds
# convention), which CPack's archive writer and binutils' strip take from the
# environment. When it is not set, it is set here to the date of the last
# commit of the source tree, and outside a git checkout to a fixed date; in a
# checkout where git fails, the package fails.
# CPACK_VEXLAR_SOURCE_DIR names the source tree,
# CPACK_VEXLAR_FALLBACK_SOURCE_DATE_EPOCH the fixed date
# (VexlarPackaging.cmake).

if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  # Only a checkout of this tree counts, not one that merely holds it (an
  # unpacked source archive inside another project's checkout). In one, git
  # must answer: a git that fails there (not installed, or refusing a
  # repository that another user owns) would otherwise give the fixed date
  # and quietly build other bytes than the commit's.
  if(EXISTS ${CPACK_VEXLAR_SOURCE_DIR}/.git)
    find_program(VEXLAR_GIT git)
    if(NOT VEXLAR_GIT)
      message(FATAL_ERROR "${CPACK_VEXLAR_SOURCE_DIR} is a git checkout, and the date of its last commit "
                          "is every file time in the packages: install git, or set SOURCE_DATE_EPOCH")
    endif()
    execute_process(COMMAND ${VEXLAR_GIT} -C ${CPACK_VEXLAR_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_VARIABLE error ERROR_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR epoch STREQUAL "")
      message(FATAL_ERROR "git cannot give the date of the last commit of ${CPACK_VEXLAR_SOURCE_DIR}, "
                          "which is every file time in the packages: ${error}")
    endif()
    message(STATUS "SOURCE_DATE_EPOCH=${epoch}, the last commit's date")
  else()
    set(epoch ${CPACK_VEXLAR_FALLBACK_SOURCE_DATE_EPOCH})
    message(STATUS "SOURCE_DATE_EPOCH=${epoch}, the fixed date: no git checkout to take the last commit's from")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

# CPack ignores a value that is not a whole number and takes the clock instead.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}': it must be seconds since 1970-01-01 UTC")
endif()
