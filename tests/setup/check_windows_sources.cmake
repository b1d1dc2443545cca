# Fails when a source of the product that the Windows builds compile (every
# file of src/ but the _posix and _web ones) includes a header of POSIX's
# that MSVC does not have, or uses a GCC extension that MSVC does not take.
# MinGW-w64 has them all, so that only an MSVC build would tell otherwise;
# the rest of GCC's extensions (statement expressions, variable-length
# arrays, typeof) fail the builds here already, with -Wpedantic and
# -std=c++17 as errors.
#   cmake -DSOURCE_DIR=<src> -P check_windows_sources.cmake
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(FILTER sources EXCLUDE REGEX "_(posix|web)\\.(h|cpp)$")
set(posix_headers "unistd|termios|poll|pthread|dirent|dlfcn|pty|utmp|strings|libgen|\
sys/(select|socket|ioctl|wait|time|mman|resource|prctl|un|uio|syscall|param)")
set(patterns
  "#[ \t]*include[ \t]*<(${posix_headers})\\.h>"
  "#[ \t]*include_next"
  "__attribute__"
  "__builtin_")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    foreach(pattern IN LISTS patterns)
      if(line MATCHES "${pattern}")
        string(STRIP "${line}" line)
        string(APPEND found "\n  src/${source}:${number}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Sources of the Windows builds that MSVC would not take:${found}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources of the Windows builds use only what MSVC and MinGW-w64 both have")
