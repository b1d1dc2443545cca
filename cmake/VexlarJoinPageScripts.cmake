# Run on the linked page (cmake -DPAGE=build/web/vexlar-calc.html -P ...):
# joins the console's script, the program's script that em++ writes in at
# {{{ SCRIPT }}} and the script that starts the program into one script
# element, where web/vexlar-calc.html marks them with <!--join-->. Between
# two script elements chromium's parser may stop to lay out and draw the
# page, which a slow phone's CPU takes long over; joined, the program
# starts as soon as the console is set up, and its banner comes that much
# sooner (`make bench`: navigation to banner with the CPU slowed down).
file(READ "${PAGE}" page)
set(joints "</script><!--join-->\n<script>" "</script>\n<!--join--><script>")
foreach(joint IN LISTS joints)
  string(FIND "${page}" "${joint}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no \"${joint}\" to join: web/vexlar-calc.html marks the scripts with <!--join-->")
  endif()
  string(REPLACE "${joint}" "" page "${page}")
endforeach()
file(WRITE "${PAGE}" "${page}")
