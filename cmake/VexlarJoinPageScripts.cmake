# Run on the linked page (cmake -DPAGE=build/web/vexlar-calc.html -P ...):
# joins the program's script that em++ writes in at {{{ SCRIPT }}} and the
# script that starts the program into one script element, where
# web/vexlar-calc.html marks them with <!--join-->. Between two script
# elements chromium's parser may stop to lay out and draw the page, which a
# slow phone's CPU takes long over; joined, the program's start is set up
# as soon as its script is there (`make bench`). The console's script stays
# apart, before them: the first screen that it draws is in the first frame.
file(READ "${PAGE}" page)
set(joints "</script>\n<!--join--><script>")
foreach(joint IN LISTS joints)
  string(FIND "${page}" "${joint}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no \"${joint}\" to join: web/vexlar-calc.html marks the scripts with <!--join-->")
  endif()
  string(REPLACE "${joint}" "" page "${page}")
endforeach()
file(WRITE "${PAGE}" "${page}")
