#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The rehearsal's stand-ins for the artifact actions and for gh
# (tools/rehearse/actions), on a root and artifacts of the test's own: what
# they copy, and that they fail by name on what they do not stand in for.
#   rehearsal_stand_ins_test.sh SOURCE_DIR
set -eu
source_dir=$(cd "$1" && pwd)
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"
actions=$source_dir/tools/rehearse/actions

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/__w/p/p/build/release/sub" "$root/__w/p/p/released" "$work/artifacts"
echo deb >"$root/__w/p/p/build/release/a.deb"
echo sums >"$root/__w/p/p/build/release/SHA256SUMS"
echo inner >"$root/__w/p/p/build/release/sub/inner"
echo hidden >"$root/__w/p/p/build/release/.hidden"
echo one >"$root/__w/p/p/released/SHA256SUMS"

# stand_in ACTION NAME=VALUE...: the stand-in with those inputs (names as in
# the workflow) and the job's surroundings.
stand_in() {
  action=$1
  shift
  names=""
  for input in "$@"; do
    names="$names${input%%=*}
"
  done
  (
    for input in "$@"; do
      variable=INPUT_$(printf '%s' "${input%%=*}" | tr 'a-z-' 'A-Z_')
      export "$variable=${input#*=}"
    done
    REHEARSAL_ROOT=$root REHEARSAL_USER=$(id -u) REHEARSAL_INPUTS=$names REHEARSAL_ARTIFACTS=$work/artifacts \
      GITHUB_WORKSPACE=/__w/p/p GITHUB_OUTPUT=$work/output exec "$actions/$action"
  )
}
# same FILE TEXT: whether FILE holds the line TEXT.
same() {
  [ "$(cat "$1")" = "$2" ]
}

expect passes "upload-artifact of a folder" stand_in upload-artifact name=release path=build/release/ \
  if-no-files-found=error
expect passes "  its files are at the artifact's top, its folders kept" \
  same "$work/artifacts/release/sub/inner" inner
expect fails "  and its hidden files left out" test -e "$work/artifacts/release/.hidden"
expect fails "upload-artifact of a name uploaded already" stand_in upload-artifact name=release path=build/release
expect_output "an artifact named release was uploaded already"
expect passes "upload-artifact of one file, by its bare name" stand_in upload-artifact name=sums \
  path=released/SHA256SUMS
expect passes "  holds it" same "$work/artifacts/sums/SHA256SUMS" one
expect fails "upload-artifact with if-no-files-found: error and no files" stand_in upload-artifact name=none \
  path=nothing if-no-files-found=error
expect_output "no files found at nothing"
expect fails "upload-artifact of a pattern" stand_in upload-artifact name=glob path='build/*.deb'
expect_output "is not rehearsed"
expect fails "upload-artifact with an input it does not stand in for" stand_in upload-artifact name=x \
  path=released compression-levels=0
expect_output "the input 'compression-levels' is not rehearsed"

expect passes "download-artifact by name into a folder" stand_in download-artifact name=release path=first
expect passes "  puts the files there" same "$root/__w/p/p/first/a.deb" deb
expect passes "download-artifact of every artifact" stand_in download-artifact path=all
expect passes "  each in a folder of its name" same "$root/__w/p/p/all/sums/SHA256SUMS" one
expect fails "download-artifact of an artifact no job uploaded" stand_in download-artifact name=released-checksums
expect_output "no artifact named released-checksums"
expect fails "download-artifact with pattern" stand_in download-artifact pattern='*'
expect_output "the input 'pattern' is not rehearsed"

mkdir -p "$work/releases/v1.0.0"
echo sums >"$work/releases/v1.0.0/SHA256SUMS"
echo deb >"$work/releases/v1.0.0/a_1.0.0_amd64.deb"
gh() {
  (cd "$work" && REHEARSAL_RELEASES=$work/releases GH_TOKEN=${token-t} "$actions/gh" "$@")
}
expect passes "gh release download with a pattern" gh release download v1.0.0 --pattern SHA256SUMS --dir got
expect passes "  takes the file" same "$work/got/SHA256SUMS" sums
expect fails "  and leaves the others" test -e "$work/got/a_1.0.0_amd64.deb"
expect fails "gh release download of a release that is not" gh release download v9.9.9 --dir other
expect_output "release not found: v9.9.9"
token=""
expect fails "gh without a token" gh release download v1.0.0 --dir none
expect_output "no GH_TOKEN"
token=t
expect fails "gh release create" gh release create v1.0.0 --draft
expect_output "'gh release create v1.0.0 --draft' is not rehearsed"
finish
