#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tools/site-from-release, as the Pages workflow runs it, on this build's
# release: its site archive and SHA256SUMS give the site's files as they are;
# a changed byte, a missing or doubled checksum line, and archives (with
# their true checksums) that hold a path outside the site's folder or a link
# are refused, and leave no site behind.
#
#   site_from_release_test.sh RELEASE_DIR SITE_DIR VERSION SOURCE_DIR
set -eu
if [ $# -ne 4 ]; then
  echo "usage: $0 RELEASE_DIR SITE_DIR VERSION SOURCE_DIR" >&2
  exit 2
fi
release=$1 site=$2 version=$3 source_dir=$4
# shellcheck source=../tools/expect.sh
. "$source_dir/tests/tools/expect.sh"
take=$source_dir/tools/site-from-release
tag=v$version
archive=vexlar-calc-$version-site.tar.gz
top=vexlar-calc-$version-site

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# downloads NAME: a folder of the release's archive and SHA256SUMS.
downloads() {
  mkdir "$work/$1"
  cp "$release/$archive" "$release/SHA256SUMS" "$work/$1/"
}
# crafted NAME: downloads whose archive is the site's folder (made in
# $work/NAME.tree/$top by the caller) packed as given after NAME, with its
# own true checksum in SHA256SUMS.
crafted() {
  name=$1
  shift
  mkdir "$work/$name"
  tar --create --gzip --file="$work/$name/$archive" --directory="$work/$name.tree" "$@"
  (cd "$work/$name" && sha256sum "$archive" >SHA256SUMS)
}
site_tree() {
  mkdir -p "$work/$1.tree"
  cp -R "$site" "$work/$1.tree/$top"
}
# take NAME passes|fails WHAT: the site of NAME's downloads into NAME.site.
take() { expect "$2" "$3" "$take" "$tag" "$work/$1" "$work/$1.site"; }
no_site_left() {
  if [ -e "$work/$1.site" ]; then
    echo "FAILED: a site was left in $work/$1.site"
    unexpected=yes
  fi
}

downloads good
take good passes "the release's archive"
if differences=$(diff -r "$site" "$work/good.site" 2>&1); then
  echo "ok:   and gives the site's files as they are"
else
  echo "FAILED: the site taken from the release differs from the site:"
  printf '%s\n' "$differences" | sed 's/^/    /'
  unexpected=yes
fi
# A stale file of an earlier site goes.
printf 'stale\n' >"$work/good.site/stale.txt"
take good passes "the release's archive again, over an earlier site"
[ ! -e "$work/good.site/stale.txt" ] || { echo "FAILED: the earlier site's file stayed"; unexpected=yes; }

downloads changed
size=$(wc -c <"$work/changed/$archive")
printf 'x' | dd of="$work/changed/$archive" bs=1 seek=$((size / 2)) conv=notrunc 2>/dev/null
take changed fails "the archive with one byte changed"
expect_output "is not the file whose checksum SHA256SUMS gives"
no_site_left changed

downloads unlisted
grep -v "$archive" "$release/SHA256SUMS" >"$work/unlisted/SHA256SUMS"
take unlisted fails "SHA256SUMS without the archive's line"
expect_output "has 0 lines for $archive"
no_site_left unlisted

downloads doubled
grep "$archive" "$release/SHA256SUMS" >>"$work/doubled/SHA256SUMS"
take doubled fails "SHA256SUMS with the archive's line twice"
no_site_left doubled

expect fails "a tag that is no version" "$take" "v$version/../x" "$work/good" "$work/bad-tag.site"

site_tree parent
printf 'outside\n' >"$work/parent.tree/outside.txt"
crafted parent "--transform=s,^outside,$top/../outside," "$top" outside.txt
take parent fails "an archive with a path through .."
expect_output "not in the folder $top/"
expect_output "$top/../outside.txt"
no_site_left parent
[ ! -e "$work/outside.txt" ] || { echo "FAILED: a file was written outside the site"; unexpected=yes; }

site_tree absolute
crafted absolute --absolute-names "$top" "$work/absolute.tree/$top/index.html"
take absolute fails "an archive with an absolute path"
expect_output "not in the folder $top/"
expect_output "$work/absolute.tree/$top/index.html"
no_site_left absolute

site_tree other-folder
mkdir "$work/other-folder.tree/other"
printf 'other\n' >"$work/other-folder.tree/other/index.html"
crafted other-folder "$top" other
take other-folder fails "an archive with a second folder"
expect_output "other/index.html"

site_tree symlink
ln -s /etc/passwd "$work/symlink.tree/$top/passwd.txt"
crafted symlink "$top"
take symlink fails "an archive with a symbolic link"
expect_output "neither files nor folders"
expect_output "$top/passwd.txt -> /etc/passwd"
no_site_left symlink

site_tree hardlink
ln "$work/hardlink.tree/$top/index.html" "$work/hardlink.tree/$top/copy.html"
crafted hardlink "$top"
take hardlink fails "an archive with a hard link"
expect_output "neither files nor folders"
no_site_left hardlink
finish
