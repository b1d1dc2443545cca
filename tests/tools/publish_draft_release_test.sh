#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tools/publish-draft-release against a stand-in for gh (gh-stand-in) that
# records its calls and keeps the repository's releases: the first run makes
# one draft with every file; a run again, after a run cut short too, uploads
# into that draft with --clobber and makes none; a published release of the
# tag, or two drafts of it, are refused without a call that writes.
#   publish_draft_release_test.sh SOURCE_DIR
set -eu
source_dir=$1
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"
publish=$source_dir/tools/publish-draft-release

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/release"
cp "$source_dir/tests/tools/gh-stand-in" "$work/bin/gh"
PATH=$work/bin:$PATH
GH_STAND_IN_LOG=$work/calls
GH_STAND_IN_RELEASES=$work/releases.json
export PATH GH_STAND_IN_LOG GH_STAND_IN_RELEASES
release=$work/release
for file in vexlar-calc_0.1.0_amd64.deb vexlar-calc-0.1.0-web.html SHA256SUMS RELEASE-NOTES.md; do
  printf '%s\n' "$file" >"$release/$file"
done

# Other releases of the repository, which a run must leave out of account.
others='{"tag_name": "v0.0.9", "id": 9, "draft": false}, {"tag_name": "v0.0.8", "id": 8, "draft": true}'
releases() { printf '[%s]\n' "$1" >"$GH_STAND_IN_RELEASES"; }
# The calls of the last run, each as the stand-in writes it.
calls() { printf '%s\n' "$@" >"$work/expected"; }
listing() {
  calls api --paginate 'repos/{owner}/{repo}/releases?per_page=100' --jq \
    '.[] | [.tag_name, (.id | tostring), (if .draft then "draft" else "published" end)] | @tsv' -- "$@"
}
files="$release/SHA256SUMS $release/vexlar-calc-0.1.0-web.html $release/vexlar-calc_0.1.0_amd64.deb"
# shellcheck disable=SC2086 # one word a file
creating() {
  listing release create v0.1.0 --draft --verify-tag --title 'vexlar-calc 0.1.0' \
    --notes-file "$release/RELEASE-NOTES.md" $files --
}
# shellcheck disable=SC2086 # one word a file
uploading() { listing release upload v0.1.0 --clobber $files --; }
run() {
  : >"$GH_STAND_IN_LOG"
  expect "$1" "$2" "$publish" "${3:-v0.1.0}" "$release"
}
made_these_calls() {
  if cmp -s "$work/expected" "$GH_STAND_IN_LOG"; then
    echo "ok:   and made the calls expected"
  else
    echo "FAILED: other calls than expected (- expected, + made):"
    diff -u "$work/expected" "$GH_STAND_IN_LOG" | sed 's/^/    /'
    unexpected=yes
  fi
}
drafts_of_the_tag() {
  count=$(jq '[.[] | select(.tag_name == "v0.1.0" and .draft)] | length' "$GH_STAND_IN_RELEASES")
  if [ "$count" = "$1" ]; then
    echo "ok:   and the repository has $1 draft of v0.1.0"
  else
    echo "FAILED: the repository has $count drafts of v0.1.0, not $1"
    unexpected=yes
  fi
}

releases "$others"
run passes "the first run"
creating
made_these_calls
drafts_of_the_tag 1
run passes "a second run"
uploading
made_these_calls
drafts_of_the_tag 1

releases "$others"
GH_STAND_IN_FAIL=create run fails "a first run whose upload is cut short"
drafts_of_the_tag 1
run passes "the run again"
uploading
made_these_calls
drafts_of_the_tag 1

releases "$others, {\"tag_name\": \"v0.1.0\", \"id\": 10, \"draft\": false}"
run fails "a run for a published release"
expect_output "v0.1.0 is published already (release 10)"
listing
made_these_calls

releases "$others, {\"tag_name\": \"v0.1.0\", \"id\": 10, \"draft\": true}, {\"tag_name\": \"v0.1.0\", \"id\": 11, \"draft\": true}"
run fails "a run with two drafts of the tag"
expect_output "there are drafts 10 11 of v0.1.0"
listing
made_these_calls

run fails "a tag that is no version" "v0.1.0;x"
: >"$work/expected"
made_these_calls
finish
