# Fails when an object of the product's static libraries calls poll(),
# ppoll() or an epoll function: on some systems poll() cannot watch a
# terminal (it answers POLLNVAL), so the product waits on descriptors with
# select() alone.
#   cmake -DNM=<nm> "-DLIBRARIES=<library>|<library>..." -P check_no_poll.cmake
string(REPLACE "|" ";" libraries "${LIBRARIES}")
set(calls "")
foreach(library IN LISTS libraries)
  # -u: the symbols that the objects use but do not define; -P: one a line,
  # the name first.
  execute_process(COMMAND ${NM} -u -P ${library}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${library}: ${errors}")
  endif()
  string(REGEX MATCHALL "(^|\n)_*(p?poll|epoll_[a-z_0-9]*)(_chk)?(@[^ \n]*)? " found "${symbols}")
  foreach(symbol IN LISTS found)
    string(STRIP "${symbol}" symbol)
    list(APPEND calls "${library}: ${symbol}")
  endforeach()
endforeach()
if(calls)
  list(JOIN calls "\n  " listed)
  message(FATAL_ERROR "The product calls poll() or its kind:\n  ${listed}")
endif()
list(LENGTH libraries count)
message(STATUS "No poll(), ppoll() or epoll call in ${count} libraries")
