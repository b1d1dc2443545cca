# Run before the page is linked (cmake -DSHELL=web/vexlar-calc.html
# -DOUTPUT=... -P ...): writes the page's markup with each line
# <!--include FILE--> replaced by FILE, a path below the markup's folder, as
# it is. The style and the scripts are edited as files of their own; em++
# takes the whole as its shell file.
file(READ "${SHELL}" page)
get_filename_component(folder "${SHELL}" DIRECTORY)
while(page MATCHES "<!--include ([^>]+)-->\n")
  set(part "${CMAKE_MATCH_1}")
  if(NOT EXISTS "${folder}/${part}")
    message(FATAL_ERROR "${SHELL} includes ${part}, which is not in ${folder}")
  endif()
  file(READ "${folder}/${part}" text)
  string(REPLACE "<!--include ${part}-->\n" "${text}" page "${page}")
endwhile()
file(WRITE "${OUTPUT}" "${page}")
