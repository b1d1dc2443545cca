# Running the cross-built Windows programs on Linux under Wine, in a
# throw-away prefix of their own so that nothing outside the build is touched.

# The environment that Wine runs the test programs in: the prefix `prefix`,
# and no debugging output of Wine's own.
function(vexlar_wine_environment out_var prefix)
  set(${out_var} "WINEPREFIX=${prefix};WINEDEBUG=-all" PARENT_SCOPE)
endfunction()

# Registers the CTest fixture `fixture`, which makes the Wine prefix `prefix`
# ready before the tests that require it. Wine's first start in a new prefix
# builds it, which takes far longer than any one test should. It carries the
# label `wine`, as the tests that need it do.
function(vexlar_add_wine_prefix_fixture fixture wine prefix)
  vexlar_wine_environment(environment ${prefix})
  add_test(NAME ${fixture} COMMAND ${wine} wineboot --init)
  set_tests_properties(${fixture} PROPERTIES
    FIXTURES_SETUP ${fixture} ENVIRONMENT "${environment}" TIMEOUT 300 LABELS wine)
endfunction()

# The same fixture, with the prefix's Wine server started before the prefix
# is made ready and kept running until the last test that requires
# `fixture` has run (the clean-up test `fixture`Stop ends it), so that no
# test waits for a server of its own to start: Debian's wineserver otherwise
# stops as soon as the last program in the prefix has ended, and starts
# anew, slowly on a busy machine, with the next. Not for a prefix whose
# tests stop its server themselves.
function(vexlar_add_wine_server_fixture fixture wine wineserver prefix)
  vexlar_wine_environment(environment ${prefix})
  set(script ${PROJECT_SOURCE_DIR}/tests/windows/wine_server_fixture.sh)
  add_test(NAME ${fixture} COMMAND sh ${script} start ${wineserver} ${wine})
  add_test(NAME ${fixture}Stop COMMAND sh ${script} stop ${wineserver})
  set_tests_properties(${fixture} PROPERTIES
    FIXTURES_SETUP ${fixture} ENVIRONMENT "${environment}" TIMEOUT 300 LABELS wine)
  set_tests_properties(${fixture}Stop PROPERTIES
    FIXTURES_CLEANUP ${fixture} ENVIRONMENT "${environment}" TIMEOUT 60 LABELS wine)
endfunction()
