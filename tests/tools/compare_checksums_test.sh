#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tools/compare-checksums passes two SHA256SUMS that list the same files with
# the same checksums, in any order, and fails on any other pair.
#   compare_checksums_test.sh SOURCE_DIR
set -eu
source_dir=$1
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
a=0f343b0931126a20f133d67c2b018a3b5e6c8b2d3e4f5a6b7c8d9e0f1a2b3c4d
b=9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b3a2f1e0d9c8b7a6f5e4d3c2b1a0f9e8d
c=aaaabbbbccccddddeeeeffff00001111222233334444555566667777888899990
sums() {
  name=$1
  shift
  printf '%s\n' "$@" >"$work/$name"
}
sums first "$a  vexlar-calc_0.1.0_amd64.deb" "$b  vexlar-calc-0.1.0-web.html"
sums reordered "$b  vexlar-calc-0.1.0-web.html" "$a  vexlar-calc_0.1.0_amd64.deb"
sums other-digest "$a  vexlar-calc_0.1.0_amd64.deb" "$a  vexlar-calc-0.1.0-web.html"
sums file-missing "$a  vexlar-calc_0.1.0_amd64.deb"
sums file-added "$a  vexlar-calc_0.1.0_amd64.deb" "$b  vexlar-calc-0.1.0-web.html" "$b  vexlar-calc-0.1.0-site.tar.gz"
sums with-folder "$a  vexlar-calc_0.1.0_amd64.deb" "$b  build/vexlar-calc-0.1.0-web.html"
sums long-digest "$a  vexlar-calc_0.1.0_amd64.deb" "$c  vexlar-calc-0.1.0-web.html"
: >"$work/empty"

compare() {
  expect "$1" "$2" "$source_dir/tools/compare-checksums" "$work/first" "$work/$3"
}
compare passes "the same lines" first
compare passes "the same lines in another order" reordered
compare fails "another checksum for one file" other-digest
expect_output "vexlar-calc-0.1.0-web.html"
compare fails "a file fewer" file-missing
compare fails "a file more" file-added
compare fails "a name with its folder" with-folder
compare fails "a checksum one digit too long" long-digest
compare fails "an empty file" empty
compare fails "no file" none
expect fails "both empty" "$source_dir/tools/compare-checksums" "$work/empty" "$work/empty"
finish
