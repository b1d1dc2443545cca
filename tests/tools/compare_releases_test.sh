#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tools/rehearse/compare-releases on two release folders of the test's own:
# the same downloads pass; a download that differs passes only where a
# package line of a toolset that made it differs between the BUILDINFOs,
# and fails where only another toolset's line does, or none; releases of
# other sources fail.
#   compare_releases_test.sh SOURCE_DIR
set -eu
source_dir=$(cd "$1" && pwd)
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"
compare=$source_dir/tools/rehearse/compare-releases

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# release FOLDER LIBC_DEV NODE DEB [DATE]: a release whose amd64 package
# holds DEB, made with those versions of libc6-dev (run) and nodejs (web),
# from sources of DATE.
release() {
  mkdir -p "$1"
  printf '%s\n' "$4" >"$1/a_1_amd64.deb"
  echo page >"$1/a-1-web.html"
  echo notes >"$1/RELEASE-NOTES.md"
  (cd "$1" && sha256sum a_1_amd64.deb a-1-web.html >SHA256SUMS)
  cat >"$1/BUILDINFO" <<INFO
Version: 1
Source-Date-Epoch: ${5:-1700000000}
Download: a_1_amd64.deb made by run package
Download: a-1-web.html made by web
run: g++ 4:12.2.0-3 amd64
run: libc6-dev $2 amd64
web: nodejs $3 amd64
package: dpkg-dev 1.21.22 all
base: libc6 2.36-9+deb12u14 amd64
INFO
}
release "$work/here" 2.36-9+deb12u14 20.20.2 one
release "$work/same" 2.36-9+deb12u14 20.20.2 one
release "$work/libc" 2.36-9+deb12u15 20.20.2 other
release "$work/node" 2.36-9+deb12u14 18.20.4 other
release "$work/none" 2.36-9+deb12u14 20.20.2 other

expect passes "the same downloads" "$compare" "$work/here" "$work/same"
expect_output "2 downloads the same, 0 differing only where the toolchain does"
expect passes "a package that differs where libc6-dev, of its toolset run, does" "$compare" "$work/libc" "$work/here"
expect_output "libc6-dev: 2.36-9+deb12u15 | 2.36-9+deb12u14"
expect fails "a package that differs where only nodejs, of the page's toolset, does" \
  "$compare" "$work/node" "$work/here"
expect_output "DIFFERS: a_1_amd64.deb, where every BUILDINFO line of its toolsets (run package) is the same"
expect fails "a package that differs with the same BUILDINFO" "$compare" "$work/none" "$work/here"
expect_output "Not explained by the toolchain: a_1_amd64.deb"
release "$work/later" 2.36-9+deb12u14 20.20.2 one 1700000001
expect fails "releases of sources of other dates" "$compare" "$work/later" "$work/here"
expect_output "The two releases are of sources of other dates"
echo changed >"$work/same/RELEASE-NOTES.md"
expect fails "release notes that differ" "$compare" "$work/same" "$work/here"
expect_output "DIFFERS: RELEASE-NOTES.md"
rm "$work/same/BUILDINFO"
expect fails "a release without BUILDINFO" "$compare" "$work/same" "$work/here"
expect_output "BUILDINFO is missing"
finish
