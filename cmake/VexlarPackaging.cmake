# What `cmake --install` puts where, and the packages that CPack makes of it:
# on Linux a Debian package (from the native build for amd64, from the
# aarch64 cross build for arm64, with the same contents), from the Windows
# cross build a zip archive. All take their version from project() in
# CMakeLists.txt.
#
# Linux, under the prefix (GNUInstallDirs):
#   bin/vexlar-calc, share/man/man1/vexlar-calc.1,
#   share/doc/vexlar-calc/README.md and LICENSE.
# The Debian package holds, under /usr, the README and, in place of the rest,
# what Debian asks of a package in section games: the stripped program in
# games/ (Debian policy 11.11; /usr/games is on users' PATH),
# share/man/man1/vexlar-calc.1.gz, share/doc/vexlar-calc/copyright and
# changelog.gz, share/lintian/overrides/vexlar-calc. Those are the install
# component `debian`, which only the package installs.
#
# Windows, in one folder: vexlar-calc.exe, README.txt and LICENSE.txt, the
# texts with CR LF line ends.
#
# The packages are reproducible: the same commit gives the same bytes in any
# folder, at any time, for any user, umask, time zone and locale. Every file
# time in them is the last commit's date (VexlarSourceDateEpoch.cmake), the
# folders in them have mode 755 whatever the umask, and the zip archive is
# made anew in name order with no owner (VexlarReproducibleZip.cmake). The
# Debian generator itself writes root as owner and the files in name order,
# but counts the file system's folder sizes into Installed-Size, which
# VexlarReproducibleDeb.cmake mends, and gives the package's own members the
# modes that the umask leaves: `make package` runs CPack with umask 022.

set(VEXLAR_PACKAGE_DIR "${CMAKE_BINARY_DIR}" CACHE PATH "Folder that the packages are written to")

# Where the packages land, for their tests: the Windows archive, and the
# Debian package for the dpkg architecture `architecture` (amd64, arm64).
set(VEXLAR_WINDOWS_ARCHIVE_FOLDER ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
set(VEXLAR_WINDOWS_ARCHIVE ${VEXLAR_PACKAGE_DIR}/${VEXLAR_WINDOWS_ARCHIVE_FOLDER}.zip)
function(vexlar_debian_package_path out_var architecture)
  set(${out_var} ${VEXLAR_PACKAGE_DIR}/${PROJECT_NAME}_${PROJECT_VERSION}_${architecture}.deb PARENT_SCOPE)
endfunction()

set(vexlar_package_script ${PROJECT_SOURCE_DIR}/cmake/VexlarPackageFile.cmake)

# Makes `output` from `input` at build time with VexlarPackageFile.cmake.
function(vexlar_package_file mode input output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DINPUT=${input} -DOUTPUT=${output} -P ${vexlar_package_script}
    DEPENDS ${input} ${vexlar_package_script}
    COMMENT "Making ${output}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY VEXLAR_PACKAGE_FILES ${output})
endfunction()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "the vexlar-calc authors")
set(CPACK_PACKAGE_CONTACT "vexlar-calc authors <maintainers@vexlar-calc.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DIRECTORY ${VEXLAR_PACKAGE_DIR})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git")
# The time of every file in the packages when they are made outside a git
# checkout (VexlarSourceDateEpoch.cmake): 2026-01-01 00:00:00 UTC.
set(VEXLAR_FALLBACK_SOURCE_DATE_EPOCH 1767225600)
set(CPACK_VEXLAR_FALLBACK_SOURCE_DATE_EPOCH ${VEXLAR_FALLBACK_SOURCE_DATE_EPOCH})
set(CPACK_VEXLAR_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/VexlarSourceDateEpoch.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(package_files ${CMAKE_BINARY_DIR}/package-files)

if(WIN32)
  install(TARGETS vexlar-calc RUNTIME DESTINATION . COMPONENT program)
  vexlar_package_file(crlf ${PROJECT_SOURCE_DIR}/README.md ${package_files}/README.txt)
  vexlar_package_file(crlf ${PROJECT_SOURCE_DIR}/LICENSE ${package_files}/LICENSE.txt)
  install(FILES ${package_files}/README.txt ${package_files}/LICENSE.txt DESTINATION . COMPONENT program)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/VexlarReproducibleZip.cmake)
  set(CPACK_PACKAGE_FILE_NAME ${VEXLAR_WINDOWS_ARCHIVE_FOLDER})
else()
  include(GNUInstallDirs)

  configure_file(${PROJECT_SOURCE_DIR}/doc/vexlar-calc.1.in ${package_files}/vexlar-calc.1 @ONLY)
  set(VEXLAR_MANUAL_PAGE ${package_files}/vexlar-calc.1)

  install(TARGETS vexlar-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT readme)
  install(FILES ${package_files}/vexlar-calc.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT license)

  # The Debian changelog's newest entry must be of this version.
  set(debian_changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_changelog})
  file(STRINGS ${debian_changelog} changelog_head LIMIT_COUNT 1)
  if(NOT changelog_head MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "The newest entry of ${debian_changelog} is not of version ${PROJECT_VERSION} "
                        "(project() in CMakeLists.txt): add one for it")
  endif()

  vexlar_package_file(gzip ${package_files}/vexlar-calc.1 ${package_files}/debian/vexlar-calc.1.gz)
  vexlar_package_file(gzip ${debian_changelog} ${package_files}/debian/changelog.gz)
  install(TARGETS vexlar-calc RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${package_files}/debian/vexlar-calc.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${package_files}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE RENAME copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides RENAME ${PROJECT_NAME}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)

  # The architecture as dpkg names it: for a native build the machine's, as
  # CPack would find it itself; for a cross build the target processor's
  # (the toolchain file's CMAKE_SYSTEM_PROCESSOR), which the build machine's
  # dpkg cannot tell.
  if(CMAKE_CROSSCOMPILING)
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
      set(VEXLAR_DEBIAN_ARCHITECTURE arm64)
    elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
      set(VEXLAR_DEBIAN_ARCHITECTURE amd64)
    else()
      # Right for some (riscv64), not for all: say so rather than guess quietly.
      set(VEXLAR_DEBIAN_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
      message(WARNING "The Debian package takes the processor's name ${CMAKE_SYSTEM_PROCESSOR} as its "
                      "architecture; if dpkg names it otherwise, add the name to ${CMAKE_CURRENT_LIST_FILE}")
    endif()
  else()
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE VEXLAR_DEBIAN_ARCHITECTURE
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0)
      set(VEXLAR_DEBIAN_ARCHITECTURE amd64)
    endif()
  endif()
  vexlar_debian_package_path(VEXLAR_DEBIAN_PACKAGE ${VEXLAR_DEBIAN_ARCHITECTURE})

  set(CPACK_GENERATOR DEB)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/VexlarReproducibleDeb.cmake)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL readme debian)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_NAME ${PROJECT_NAME})
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VEXLAR_DEBIAN_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # dpkg-shlibdeps finds the libraries the program needs: none once it is
  # linked statically.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the rest.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "An interactive console calculator for players of a strategy game of
civilizations, cities and culture. For one city it asks nine figures: the
city's foreigners and resistors, the tiles under foreign control, whether
the other civ out-produced you in culture there, the city's condition, both
civs' culture, the troop garrison and the distance. It writes the garrison
the city needs and a percent figure, then waits for one key press so that
the figures stay on the screen.")
endif()

if(CMAKE_VERSION VERSION_LESS 3.19)
  message(STATUS "CPack ${CMAKE_VERSION} runs no post-build script: the packages it makes are not "
                 "reproducible (CMake 3.19 or later makes them so)")
endif()

get_property(files GLOBAL PROPERTY VEXLAR_PACKAGE_FILES)
add_custom_target(vexlar_package_files ALL DEPENDS ${files})

include(CPack)
