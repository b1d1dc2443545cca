# Installs the build into a throw-away prefix and checks what lands there:
#   cmake -DBUILD_DIR=build -DPREFIX=folder -P check_install.cmake
# The Debian package's own files (component debian) must not be among them.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} --prefix ${PREFIX} failed: ${result}")
endif()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(expected
  bin/vexlar-calc
  share/doc/vexlar-calc/LICENSE
  share/doc/vexlar-calc/README.md
  share/man/man1/vexlar-calc.1)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "cmake --install put\n  ${installed}\nunder the prefix, not\n  ${expected}")
endif()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "cmake --install put ${expected}")
