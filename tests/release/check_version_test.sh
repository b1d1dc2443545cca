#!/bin/sh
# tools/check-version on source trees of the test's own, each stating the
# version in project(), the Debian changelog's newest entry and CHANGELOG.md's
# top section; then on this source tree, whose versions must agree.
#
#   check_version_test.sh CHECK_VERSION SOURCE_DIR WORK_DIR
set -u

if [ $# -ne 3 ]; then
  echo "usage: $0 CHECK_VERSION SOURCE_DIR WORK_DIR" >&2
  exit 2
fi
check_version=$1
source_dir=$2
tree=$3/tree
failures=0

# A tree with project() of CMAKE, a Debian changelog whose newest entry is
# DEBIAN and a CHANGELOG.md whose top section is CHANGELOG ("none": no
# CHANGELOG.md). Below the newest, both changelogs hold an entry of 0.1.0,
# so that only the newest may count.
make_tree() {
  rm -rf "$tree"
  mkdir -p "$tree/packaging/debian"
  printf 'cmake_minimum_required(VERSION 3.16)\nproject(vexlar-calc VERSION %s\n  LANGUAGES CXX)\n' \
    "$1" >"$tree/CMakeLists.txt"
  printf '%s\n' "vexlar-calc ($2) unstable; urgency=medium" '' '  * A release.' '' \
    ' -- vexlar-calc authors <maintainers@vexlar-calc.invalid>  Tue, 15 Dec 2026 12:00:00 +0000' '' \
    'vexlar-calc (0.1.0) unstable; urgency=medium' '' '  * The first.' '' \
    ' -- vexlar-calc authors <maintainers@vexlar-calc.invalid>  Mon, 14 Dec 2026 12:00:00 +0000' \
    >"$tree/packaging/debian/changelog"
  if [ "$3" != none ]; then
    printf '%s\n' '# Changes' '' 'What each release brings.' '' "## $3 - 2026-12-15" '' '- A release.' '' \
      '## 0.1.0 - 2026-12-14' '' '- The first.' >"$tree/CHANGELOG.md"
  fi
}

# check NAME STATUS CMAKE DEBIAN CHANGELOG TAG [TEXT...]: check-version on
# that tree, with the tag TAG ("none": no tag), must end with STATUS, and
# say each TEXT.
check() {
  name=$1 status=$2 tag=$6
  make_tree "$3" "$4" "$5"
  shift 6
  if [ "$tag" = none ]; then
    output=$("$check_version" -C "$tree" 2>&1)
  else
    output=$("$check_version" -C "$tree" "$tag" 2>&1)
  fi
  got=$?
  problem=""
  [ "$got" -eq "$status" ] || problem="it ended with $got, not $status"
  for text in "$@"; do
    case $output in
      *"$text"*) ;;
      *) problem="${problem:+$problem; }it did not say \"$text\"" ;;
    esac
  done
  if [ -n "$problem" ]; then
    printf 'FAILED %s: %s. What it said:\n%s\n\n' "$name" "$problem" "$output"
    failures=$((failures + 1))
  fi
}

check "all agree" 0 0.2.0 0.2.0 0.2.0 none "0.2.0 in CMakeLists.txt"
check "all agree with the tag" 0 0.2.0 0.2.0 0.2.0 v0.2.0 "and the tag v0.2.0"
check "another tag" 1 0.2.0 0.2.0 0.2.0 v0.2.1 \
  "the tag v0.2.1 is of version 0.2.1, where project() in CMakeLists.txt has 0.2.0"
check "a tag without the v" 1 0.2.0 0.2.0 0.2.0 0.2.0 "the tag 0.2.0 is not of the form vX.Y.Z"
check "no Debian changelog entry for the version" 1 0.2.0 0.1.0 0.2.0 none \
  "the newest entry of packaging/debian/changelog is 0.1.0, where project() in CMakeLists.txt has 0.2.0"
check "no CHANGELOG.md section for the version" 1 0.2.0 0.2.0 0.1.0 none \
  "the top section of CHANGELOG.md is 0.1.0, where project() in CMakeLists.txt has 0.2.0"
check "the version's section is not the top one" 1 0.1.0 0.1.0 0.2.0 none \
  "the top section of CHANGELOG.md is 0.2.0, where project() in CMakeLists.txt has 0.1.0"
check "every one disagrees" 1 0.2.0 0.1.0 0.1.0 v0.3.0 \
  "packaging/debian/changelog is 0.1.0" "CHANGELOG.md is 0.1.0" "the tag v0.3.0 is of version 0.3.0"
check "no CHANGELOG.md" 1 0.2.0 0.2.0 none none "CHANGELOG.md has no section"

if ! output=$("$check_version" -C "$source_dir" 2>&1); then
  printf 'FAILED this source tree: its versions disagree:\n%s\n\n' "$output"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures of the checks above failed"
  exit 1
fi
rm -rf "$tree"
