#!/usr/bin/env bash
# Measures what a run of the calculator costs, each figure beside a reference
# program measured in the same run on the same machine:
#   1. instructions for a whole run with the worked example's nine entries,
#      beside /bin/true (callgrind: a count, the same on every run); the
#      hardened static PIE relocates itself at start-up, hence 0.6, not 0.5;
#   2. wall time for 512 MiB of blanks before the entries, beside cat;
#   3. peak memory for that input, beside the nine entries alone;
#   4. a single entry of 100 MiB of digits: time beside cat, memory beside
#      the nine entries alone;
#   5. a newcomer's first `make build` in a fresh clone (configure and a
#      parallel build of the program alone), beside one plain g++ command
#      that compiles and links the same sources;
#   6. with VEXLAR_WEB_PAGE naming the browser page (make bench sets it):
#      its size, and in headless chromium, with the CPU slowed down 4× and
#      not, in rounds beside a static page of one line: the banner in the
#      page and painted, the program ready, a key typed at the banner to its
#      echo, the worked example typed at the banner kept whole, and where
#      the slowed start goes (a performance trace, bench/start_breakdown.js);
#      in Firefox and WebKit what their drivers let it take; with
#      VEXLAR_SITE naming the site (make bench sets it), Lighthouse's scores
#      for it (bench/web_page.js, which needs playwright-core and
#      lighthouse on NODE_PATH).
# Each row prints its target and "met" or "MISSED"; nothing checks them, as
# they follow the machine: compare runs with and without a change on the
# same machine. What the targets rest on:
#   1. the static link (no dynamic loader), packed relative relocations for
#      the static PIE's own relocation, and no C++ stream library, whose
#      set-up alone costs more than a run (src/io/standard_output_sink.h);
#      what remains is the C library's start-up (half of it reading the
#      environment, so the count moves a little with the shell's variables,
#      for both programs), two %g conversions and a few system calls;
#   2, 4. the entry stream's 64 KiB blocks and the blank skip's vectorised
#      loop (src/entries/entry_stream.h, entry_blanks.h): the system's
#      copying is then most of the time, as it is for cat;
#   3, 4. one buffer whatever the input: a reader looks a few bytes ahead,
#      and an entry longer than its limit is left for the next read, not
#      gathered. Known miss: the hardened static PIE's peak steps up once
#      a read fills the whole 64 KiB block (the nine entries alone never
#      touch all its pages) and then stays the same for any larger input;
#      why the static PIE shows that step is not yet known;
#   5. configuring takes about a second, which a parallel build wins back.
# The tests check the results of the large inputs, not their speed
# (tests/program/large_input_test.cpp).
# Usage: bench/run.sh [path to vexlar-calc]
set -euo pipefail

program=$(realpath "${1:-build/vexlar-calc}")
[ -x "$program" ] || { echo "no program at $program (make build makes it)" >&2; exit 1; }

# The tools, installed when missing.
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-prerequisites" bench

work=$(mktemp -d "${TMPDIR:-/tmp}/vexlar-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The inputs. Each program runs in a session of its own, with no controlling
# terminal, so the calculator's closing wait ends at once.
# The worked example's entries and the texts the page's measurements wait
# for, from the tests' own list of them (tests/support/dialogue_texts.h).
"${CXX:-c++}" -std=c++17 -O1 -I "$root/tests" "$root/tests/browser/dialogue_texts_export.cpp" \
  -o "$work/dialogue_texts_export"
entries=$("$work/dialogue_texts_export" --example-line)
"$work/dialogue_texts_export" "$work/dialogue-texts.json"
export VEXLAR_DIALOGUE_TEXTS="$work/dialogue-texts.json"
printf '%s\n' "$entries" >"$work/entries.txt"
# 512 MiB of spaces, tabs and line ends, built from one mebibyte, then the entries.
awk 'BEGIN { s = "  \t \n   \t\r\n "; while (length(s) < 1048576) s = s s; printf "%s", substr(s, 1, 1048576) }' \
  >"$work/mebibyte.txt"
for _ in $(seq 512); do cat "$work/mebibyte.txt"; done >"$work/blanks.txt"
printf '%s\n' "$entries" >>"$work/blanks.txt"
# One entry of 100 MiB of digits.
head -c $((100 * 1048576)) /dev/zero | tr '\0' '7' >"$work/digits.txt"

instructions() { # command...: instructions executed, counted by callgrind
  setsid -w valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" <"$work/entries.txt" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
mean_ms() { # name, csv file: the mean wall time hyperfine measured, in ms
  awk -F, -v name="$1" '$1 == name { printf "%.1f", $2 * 1000 }' "$2"
}
# The peak is taken at a fixed load address (setarch -R, which the program
# inherits through time): at a randomised one, which pages of the program's
# own file the kernel maps in around each access changes from run to run, by
# up to a quarter of the whole, and the comparison would measure that.
peak_kib() { # input file: the calculator's peak resident memory, in KiB
  setsid -w setarch "$(uname -m)" -R /usr/bin/time -f %M -o "$work/peak.txt" "$program" <"$1" >/dev/null
  cat "$work/peak.txt"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v limit="$2" 'BEGIN { print (r <= limit ? "met" : "MISSED") }'; }

# Warm the page cache, then time both programs on each large file.
cat "$work/blanks.txt" "$work/digits.txt" >/dev/null
hyperfine --style none --warmup 3 --runs 20 --export-csv "$work/times.csv" \
  -n cat-blanks "setsid -w cat '$work/blanks.txt' > /dev/null" \
  -n calc-blanks "setsid -w '$program' < '$work/blanks.txt' > /dev/null" \
  -n cat-digits "setsid -w cat '$work/digits.txt' > /dev/null" \
  -n calc-digits "setsid -w '$program' < '$work/digits.txt' > /dev/null" >/dev/null 2>"$work/hyperfine.log" ||
  { cat "$work/hyperfine.log" >&2; exit 1; }

# A fresh clone's first build, beside the one-command compile of the
# sources the Linux program is built from (no Windows, no page files).
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  git clone -q "$root" "$work/clone"
else
  mkdir "$work/clone"
  tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/clone" -xf -
fi
sources=$(cd "$work/clone" && find src -name '*.cpp' ! -name '*_win32.cpp' ! -name '*_web.cpp' | sort | tr '\n' ' ')
hyperfine --style none --runs 3 --export-csv "$work/builds.csv" \
  --prepare "rm -rf '$work/clone/build' '$work/one-command'" \
  -n first-make-build "make -C '$work/clone' build" \
  -n one-command "cd '$work/clone' && g++ -std=c++17 -O2 -Isrc $sources -static -o '$work/one-command'" \
  >/dev/null 2>"$work/hyperfine-build.log" || { cat "$work/hyperfine-build.log" >&2; exit 1; }
first_build=$(awk -F, '$1 == "first-make-build" { printf "%.1f", $2 }' "$work/builds.csv")
one_command=$(awk -F, '$1 == "one-command" { printf "%.1f", $2 }' "$work/builds.csv")

calc_instructions=$(instructions "$program")
true_instructions=$(instructions /bin/true)
cat_blanks=$(mean_ms cat-blanks "$work/times.csv")
calc_blanks=$(mean_ms calc-blanks "$work/times.csv")
cat_digits=$(mean_ms cat-digits "$work/times.csv")
calc_digits=$(mean_ms calc-digits "$work/times.csv")
peak_entries=$(peak_kib "$work/entries.txt")
peak_blanks=$(peak_kib "$work/blanks.txt")
peak_digits=$(peak_kib "$work/digits.txt")

r1=$(ratio "$calc_instructions" "$true_instructions")
r2=$(ratio "$calc_blanks" "$cat_blanks")
r3=$(ratio "$peak_blanks" "$peak_entries")
r4t=$(ratio "$calc_digits" "$cat_digits")
r4m=$(ratio "$peak_digits" "$peak_entries")
r5=$(ratio "$first_build" "$one_command")
memory_verdict() { # ratio, peak KiB
  awk -v r="$1" -v kib="$2" 'BEGIN { print (r >= 0.9 && r <= 1.1 && kib < 4096 ? "met" : "MISSED") }'
}

cpu=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
echo "vexlar-calc: $program"
echo "machine: ${cpu:-unknown CPU}, $(nproc) cores, Linux $(uname -r)"
echo
printf '%-38s %-16s %-26s %-7s %s\n' "measure" "vexlar-calc" "reference" "ratio" "target"
printf '%-38s %-16s %-26s %-7s %s\n' \
  "1 instructions, whole run" "$calc_instructions" "/bin/true $true_instructions" "$r1" \
  "<= 0.60 $(verdict "$r1" 0.6)"
printf '%-38s %-16s %-26s %-7s %s\n' \
  "2 time, 512 MiB of blanks" "$calc_blanks ms" "cat $cat_blanks ms" "$r2" "<= 2.00 $(verdict "$r2" 2)"
printf '%-38s %-16s %-26s %-7s %s\n' \
  "3 peak memory, 512 MiB of blanks" "$peak_blanks KiB" "nine entries $peak_entries KiB" "$r3" \
  "same +-10%, < 4 MiB $(memory_verdict "$r3" "$peak_blanks")"
printf '%-38s %-16s %-26s %-7s %s\n' \
  "4 time, one 100 MiB entry" "$calc_digits ms" "cat $cat_digits ms" "$r4t" "<= 2.00 $(verdict "$r4t" 2)"
printf '%-38s %-16s %-26s %-7s %s\n' \
  "  peak memory, one 100 MiB entry" "$peak_digits KiB" "nine entries $peak_entries KiB" "$r4m" \
  "same +-10%, < 4 MiB $(memory_verdict "$r4m" "$peak_digits")"
printf '%-38s %-16s %-26s %-7s %s\n' \
  "5 first make build, fresh clone" "$first_build s" "one g++ command $one_command s" "$r5" \
  "<= 1.50 $(verdict "$r5" 1.5)"

if [ -n "${VEXLAR_WEB_PAGE:-}" ]; then
  echo
  node "$root/bench/web_page.js"
fi
