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
