#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tools/check-static-site passes a site of plain files with its index.html,
# and fails one without it or with anything hidden, which the upload to
# Pages would leave out.
#   check_static_site_test.sh SOURCE_DIR
set -eu
source_dir=$1
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A site in the folder $1 with the files that follow.
site() {
  folder=$work/$1
  shift
  mkdir -p "$folder"
  for file in "$@"; do
    mkdir -p "$(dirname "$folder/$file")"
    echo "$file" >"$folder/$file"
  done
}
site plain index.html manifest.webmanifest service-worker.js icons/icon-192.png
site dotfile index.html manifest.webmanifest .nojekyll
site hidden-folder index.html .well-known/assetlinks.json
site no-index manifest.webmanifest service-worker.js

check() {
  expect "$1" "$2" "$source_dir/tools/check-static-site" "$work/$3"
}
check passes "plain files and index.html" plain
check fails "a dotfile" dotfile
expect_output ".nojekyll"
check fails "a hidden folder" hidden-folder
check fails "no index.html" no-index
check fails "no folder" none
finish
