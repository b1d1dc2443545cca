# shellcheck shell=sh
# Sourced by the tests of the scripts in tools/ and .ci/:
#   expect passes|fails WHAT COMMAND [ARGUMENT...]
# runs COMMAND and reports whether it passed or failed as expected, showing
# its output when not; `expect_output TEXT` then checks that the last
# command's output holds TEXT. The test ends with `finish`, which fails when
# any expectation failed.
unexpected=no
last_output=""

expect() {
  want=$1
  what=$2
  shift 2
  if last_output=$("$@" 2>&1); then got=passes; else got=fails; fi
  if [ "$got" = "$want" ]; then
    echo "ok: $what: $got"
  else
    echo "FAILED: $what: expected to be $want, but $got; its output:"
    printf '%s\n' "$last_output" | sed 's/^/    /'
    unexpected=yes
  fi
}

expect_output() {
  case $last_output in
    *"$1"*) echo "ok:   and says \"$1\"" ;;
    *)
      echo "FAILED: no \"$1\" in its output:"
      printf '%s\n' "$last_output" | sed 's/^/    /'
      unexpected=yes
      ;;
  esac
}

finish() {
  [ "$unexpected" = no ]
}
