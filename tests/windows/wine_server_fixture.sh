#!/bin/sh
# The Wine server of a test suite's own Wine prefix (WINEPREFIX), started
# once before the suite's first Wine test and kept running until after its
# last, so that no test waits for a server of its own to start: CTest's
# fixture set-up and clean-up (cmake/VexlarWine.cmake).
#   wine_server_fixture.sh start WINESERVER WINE
#   wine_server_fixture.sh stop WINESERVER
set -eu
[ $# -ge 2 ] || { echo "usage: $0 start WINESERVER WINE | stop WINESERVER" >&2; exit 2; }
: "${WINEPREFIX:?must name the Wine prefix of the suite}"
wineserver=$2
case $1 in
  start)
    [ $# -eq 3 ] || { echo "usage: $0 start WINESERVER WINE" >&2; exit 2; }
    # A server still running in this prefix, which is the suite's alone, was
    # left by an earlier run of it that was cut short: it goes first, so that
    # the one started now stays (-p refuses to start beside a running one).
    # -k fails when none runs, which is as good; -w waits until it has gone.
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    # It runs in the prefix's folder, which Wine fills at once if it is empty.
    mkdir -p "$WINEPREFIX"
    # Its output away from the fixture's, which CTest reads until it ends.
    "$wineserver" -p </dev/null >/dev/null 2>&1
    # Wine's first start in a new prefix builds it, which takes far longer
    # than any one test should. The services it starts stay as long as the
    # server, so their output (which they take from wineboot) goes to a file
    # of the prefix's, shown when wineboot fails.
    log=$WINEPREFIX/wineboot.log
    "$3" wineboot --init </dev/null >"$log" 2>&1 || {
      status=$?
      cat "$log" >&2
      exit "$status"
    }
    ;;
  stop)
    "$wineserver" -k
    "$wineserver" -w
    ;;
  *)
    echo "usage: $0 start WINESERVER WINE | stop WINESERVER" >&2
    exit 2
    ;;
esac
