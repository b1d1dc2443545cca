# Run by CPack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS),
# before it copies it to the package folder. CPack's Debian generator counts
# into Installed-Size the size that each folder has on the build's file
# system (4 KiB on ext4, less on tmpfs, other sizes elsewhere), so the same
# files gave another control file on another file system. This puts in its
# place the size as dpkg-gencontrol counts it, each file's size rounded up
# to a whole KiB and 1 KiB for each folder, and makes the package anew from
# the parts CPack left: debian-binary and data.tar.* as they are, and a new
# control.tar.gz of control and md5sums. Every member and every file has
# root as owner, mode 644 and SOURCE_DATE_EPOCH as time, as CPack writes
# them (VexlarSourceDateEpoch.cmake sets it).
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set: CPACK_PROJECT_CONFIG_FILE (VexlarSourceDateEpoch.cmake) sets it")
endif()
set(epoch $ENV{SOURCE_DATE_EPOCH})
find_program(VEXLAR_TAR tar)
find_program(VEXLAR_GZIP gzip)
if(NOT VEXLAR_TAR OR NOT VEXLAR_GZIP)
  message(FATAL_ERROR "GNU tar and gzip are needed to make the Debian package")
endif()

# `text` padded with blanks to `width`, as in an ar member's header.
function(vexlar_ar_field text width out)
  string(LENGTH "${text}" length)
  if(length GREATER width)
    message(FATAL_ERROR "'${text}' does not fit an ar header field of ${width}")
  endif()
  math(EXPR blanks "${width} - ${length}")
  string(REPEAT " " ${blanks} padding)
  set(${out} "${text}${padding}" PARENT_SCOPE)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  # The folder of the package's parts, beside the staged files.
  file(GLOB_RECURSE markers ${CPACK_TEMPORARY_DIRECTORY}/debian-binary)
  list(LENGTH markers count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "Expected the parts of one Debian package in ${CPACK_TEMPORARY_DIRECTORY}: ${markers}")
  endif()
  get_filename_component(parts ${markers} DIRECTORY)
  file(GLOB data RELATIVE ${parts} ${parts}/data.tar*)
  if(NOT data MATCHES "^data\\.tar[^;]*$")
    message(FATAL_ERROR "Expected one data.tar.* in ${parts}: ${data}")
  endif()

  # The staged files are the folders beside the parts.
  set(size 0)
  file(GLOB top LIST_DIRECTORIES true ${parts}/*)
  foreach(folder IN LISTS top)
    if(NOT IS_DIRECTORY ${folder} OR IS_SYMLINK ${folder})
      continue()
    endif()
    file(GLOB_RECURSE staged LIST_DIRECTORIES true ${folder}/*)
    foreach(path IN LISTS staged ITEMS ${folder})
      if(IS_DIRECTORY ${path} OR IS_SYMLINK ${path})
        math(EXPR size "${size} + 1")
      else()
        file(SIZE ${path} bytes)
        math(EXPR size "${size} + (${bytes} + 1023) / 1024")
      endif()
    endforeach()
  endforeach()

  file(READ ${parts}/control control)
  string(REGEX REPLACE "(^|\n)Installed-Size: [0-9]+\n" "\\1Installed-Size: ${size}\n" control "${control}")
  if(NOT control MATCHES "(^|\n)Installed-Size: ${size}\n")
    message(FATAL_ERROR "No Installed-Size field in ${parts}/control")
  endif()
  file(WRITE ${parts}/control "${control}")

  file(REMOVE ${parts}/control.tar ${parts}/control.tar.gz)
  execute_process(COMMAND ${VEXLAR_TAR} --create --format=gnu --file=control.tar --no-recursion
                          --owner=root:0 --group=root:0 --mode=0644 --mtime=@${epoch} ./control ./md5sums
                  WORKING_DIRECTORY ${parts} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "tar of ${parts}/control failed: ${result}")
  endif()
  execute_process(COMMAND ${VEXLAR_GZIP} -9n control.tar WORKING_DIRECTORY ${parts} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip of ${parts}/control.tar failed: ${result}")
  endif()

  # The ar archive: its magic, then per member a header of fixed-width
  # text fields and the member, padded to an even length.
  file(WRITE ${parts}/ar-magic "!<arch>\n")
  file(WRITE ${parts}/ar-padding "\n")
  set(pieces ${parts}/ar-magic)
  foreach(member debian-binary control.tar.gz ${data})
    file(SIZE ${parts}/${member} bytes)
    vexlar_ar_field(${member} 16 name)
    vexlar_ar_field(${epoch} 12 time)
    vexlar_ar_field(0 6 owner)
    vexlar_ar_field(100644 8 mode)
    vexlar_ar_field(${bytes} 10 length)
    file(WRITE ${parts}/ar-header-${member} "${name}${time}${owner}${owner}${mode}${length}`\n")
    list(APPEND pieces ${parts}/ar-header-${member} ${parts}/${member})
    math(EXPR odd "${bytes} % 2")
    if(odd)
      list(APPEND pieces ${parts}/ar-padding)
    endif()
  endforeach()
  file(REMOVE ${package})
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${pieces} OUTPUT_FILE ${package} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Writing ${package} failed: ${result}")
  endif()
endforeach()
