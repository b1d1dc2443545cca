# Fails when the shipped Windows program holds the watch of its key wait
# (windows/key_wait_watch.h): the names of the environment variables that
# only the watch points read, which a program holds as texts whatever its
# compiler makes of the rest. The watched calculator must hold each of them,
# so that a name changed there, or a watch left out of it, shows here too.
#   cmake -DSHIPPED=<vexlar-calc.exe> -DWATCHED=<vexlar-calc-watched.exe> -P check_no_key_wait_watch.cmake
cmake_minimum_required(VERSION 3.16)
set(watch_texts "VEXLAR_KEY_WAIT_WATCH" "VEXLAR_KEY_WAIT_TYPE_AHEAD")

# The texts of `watch_texts` that `program` holds, into `out_var`.
function(held_watch_texts program out_var)
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "No program ${program}")
  endif()
  file(STRINGS "${program}" strings)
  set(held "")
  foreach(text IN LISTS watch_texts)
    foreach(string IN LISTS strings)
      string(FIND "${string}" "${text}" at)
      if(NOT at EQUAL -1)
        list(APPEND held "${text}")
        break()
      endif()
    endforeach()
  endforeach()
  set(${out_var} "${held}" PARENT_SCOPE)
endfunction()

held_watch_texts("${WATCHED}" watched_held)
foreach(text IN LISTS watch_texts)
  if(NOT text IN_LIST watched_held)
    message(FATAL_ERROR "The watched calculator ${WATCHED} does not hold \"${text}\": the check looks for "
                        "texts the watch no longer has, or the watched build lost its watch")
  endif()
endforeach()
held_watch_texts("${SHIPPED}" shipped_held)
if(shipped_held)
  list(JOIN shipped_held "\", \"" listed)
  message(FATAL_ERROR "The shipped program ${SHIPPED} holds the key wait's watch: \"${listed}\"")
endif()
message(STATUS "${SHIPPED} holds none of the key wait's watch, which ${WATCHED} holds")
