# Run by CPack once it has made a zip archive (CPACK_POST_BUILD_SCRIPTS), before
# it copies it to the package folder: makes the archive anew from the same
# staged files with Info-ZIP's zip, so that the same files always give the
# same bytes. CPack's own zip writer stores the files in the order that the
# file system happens to list them, the builder's user and group ids, and
# times in the builder's time zone. Here the files go in sorted by name, with
# no owner and no Unix times (zip -X), with the modes that the install rules
# gave them, and all with the time SOURCE_DATE_EPOCH (VexlarSourceDateEpoch.cmake
# sets it), in UTC. Like CPack's archive, it holds no folder entries.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set: CPACK_PROJECT_CONFIG_FILE (VexlarSourceDateEpoch.cmake) sets it")
endif()
find_program(VEXLAR_ZIP zip)
find_program(VEXLAR_TOUCH touch)
if(NOT VEXLAR_ZIP OR NOT VEXLAR_TOUCH)
  message(FATAL_ERROR "zip (Debian package zip) and touch are needed to make the zip archive")
endif()

foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  if(NOT archive MATCHES "\\.zip$")
    continue()
  endif()
  # The staged files, named as in the archive: below its one folder.
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${CPACK_TOPLEVEL_DIRECTORY}
       ${CPACK_TEMPORARY_DIRECTORY}/*)
  if(NOT entries)
    message(FATAL_ERROR "No staged files for ${archive} in ${CPACK_TEMPORARY_DIRECTORY}")
  endif()
  # Byte order, whatever the locale.
  list(SORT entries)
  foreach(entry IN LISTS entries)
    execute_process(COMMAND ${VEXLAR_TOUCH} --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} -- ${entry}
                    WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "touch of ${entry} failed: ${result}")
    endif()
  endforeach()
  # zip adds to an archive that is there; its times are local ones, so UTC
  # makes them the same in every time zone.
  file(REMOVE ${archive})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${VEXLAR_ZIP} --quiet -X -9 ${archive} ${entries}
                  WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "zip of ${archive} failed: ${result}")
  endif()
endforeach()
