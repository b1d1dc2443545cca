#!/bin/sh
# tools/release-notes on a changelog of the test's own: each version's notes
# are its section's lines alone, inner blank lines and subheadings kept.
#
#   release_notes_test.sh RELEASE_NOTES WORK_DIR
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 RELEASE_NOTES WORK_DIR" >&2
  exit 2
fi
release_notes=$1
changelog=$2/CHANGELOG.md
notes=$2/notes
expected=$2/expected
mkdir -p "$2"
failures=0

printf '%s\n' '# Changes' '' 'What each release brings.' '' \
  '## 0.3.0 - 2027-03-01' '- Third.' \
  '## 0.2.0 - 2027-02-01' '' '' '- Second, first part.' '' '### Fixed' '' '- Second, second part.' '' '' \
  '## 0.2.1-rc1 - 2027-01-15' '' '- A candidate.' '' \
  '## 0.1.1 - 2027-01-10' '' '' \
  '## 0.1.0 - 2027-01-01' '' '- First.' '' '' >"$changelog"

# check VERSION STATUS [LINE...]: the notes of VERSION end with STATUS and
# print the LINEs, each with its line end, and nothing else.
check() {
  version=$1 status=$2
  shift 2
  "$release_notes" "$changelog" "$version" >"$notes" 2>/dev/null
  got=$?
  if [ $# -eq 0 ]; then : >"$expected"; else printf '%s\n' "$@" >"$expected"; fi
  if [ "$got" -ne "$status" ] || ! cmp -s "$expected" "$notes"; then
    printf 'FAILED %s: ended with %s (not %s), printed:\n%s\n\n' "$version" "$got" "$status" "$(cat "$notes")"
    failures=$((failures + 1))
  fi
}

check 0.3.0 0 '- Third.'
check 0.2.0 0 '- Second, first part.' '' '### Fixed' '' '- Second, second part.'
check 0.1.0 0 '- First.'
check 0.1.1 1
check 0.2 1
check 0.4.0 1

[ "$failures" -eq 0 ]
