#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tools/smoke-test passes the real program, and fails programs that show
# other figures, end with a failure, cannot be started, or are still running
# when its time bound passes.
#   smoke_test_test.sh SOURCE_DIR PROGRAM
set -eu
source_dir=$1
program=$2
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"
smoke=$source_dir/tools/smoke-test

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A stand-in that answers as the calculator does, but only to the worked
# example: the script must pipe that example in.
cat >"$work/example-only" <<'PROGRAM'
#!/bin/sh
read -r line
[ "$line" = "3 1 2 2 .5 300 100 2 1" ] || { echo "The Required Garrison is: 0"; exit 0; }
printf 'The Required Garrison is: 15\r\nPercent: 14.999%%\r\nPress any key to exit\r\n'
PROGRAM
# Each stand-in shows its lines, then ends with its status.
stand_in() {
  printf '#!/bin/sh\ncat >/dev/null\nprintf "%s"\nexit %s\n' "$2" "$3" >"$work/$1"
  chmod +x "$work/$1"
}
stand_in wrong-garrison 'The Required Garrison is: 16\\nPercent: 14.999%%\\n' 0
stand_in wrong-percent 'The Required Garrison is: 15\\nPercent: 14.998%%\\n' 0
stand_in garrison-alone 'The Required Garrison is: 15\\n' 0
stand_in failing 'The Required Garrison is: 15\\nPercent: 14.999%%\\n' 1
chmod +x "$work/example-only"
# Waits for ever after its figures, as the calculator's closing wait does on
# a console nobody types at.
cat >"$work/never-ends" <<'PROGRAM'
#!/bin/sh
cat >/dev/null
printf 'The Required Garrison is: 15\nPercent: 14.999%%\nPress any key'
exec sleep 600
PROGRAM
# Ends at once, but leaves a process behind that holds its output open.
cat >"$work/leaves-a-process" <<PROGRAM
#!/bin/sh
cat >/dev/null
sleep 600 &
echo \$! >"$work/left-behind"
printf 'The Required Garrison is: 15\nPercent: 14.999%%\n'
PROGRAM
chmod +x "$work/never-ends" "$work/leaves-a-process"

expect passes "the calculator" "$smoke" "$program"
expect_output 'shows the worked example'"'"'s "The Required Garrison is: 15" and "Percent: 14.999%", ends with status 0 in'
expect passes "a program that answers the worked example alone, with CRLF" "$smoke" "$work/example-only"
expect passes "a program given through the command that runs it" "$smoke" sh "$work/example-only"
expect fails "another garrison" "$smoke" "$work/wrong-garrison"
expect_output "The Required Garrison is: 15"
expect fails "another percent" "$smoke" "$work/wrong-percent"
expect_output "Percent: 14.999%"
expect fails "no percent" "$smoke" "$work/garrison-alone"
expect fails "the right figures and a failure status" "$smoke" "$work/failing"
expect_output "status 1"
expect fails "a program that does not exist" "$smoke" "$work/none"
expect fails "no program given" "$smoke"
expect fails "a program still running after the bound" env VEXLAR_SMOKE_TEST_SECONDS=1 "$smoke" "$work/never-ends"
expect_output "still running after 1 s"
expect_output "Press any key"
expect passes "a program that leaves a process holding its output" env VEXLAR_SMOKE_TEST_SECONDS=20 \
  "$smoke" "$work/leaves-a-process"
kill "$(cat "$work/left-behind")"
expect fails "a bound that is no number" env VEXLAR_SMOKE_TEST_SECONDS=1m "$smoke" "$program"
finish
