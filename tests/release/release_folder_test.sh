#!/bin/sh
# The release folder that `make release` made: its files, SHA256SUMS,
# BUILDINFO, the site's archive (the site's files, made the same for whoever builds it) and
# the release notes from CHANGELOG.md.
#
#   release_folder_test.sh RELEASE_DIR SITE_DIR VERSION SOURCE_DIR FALLBACK_EPOCH
#
# FALLBACK_EPOCH is the file time of a build outside a git checkout.
set -u

if [ $# -ne 5 ]; then
  echo "usage: $0 RELEASE_DIR SITE_DIR VERSION SOURCE_DIR FALLBACK_EPOCH" >&2
  exit 2
fi
release=$1 site=$2 version=$3 source=$4 fallback_epoch=$5
if [ ! -f "$release/SHA256SUMS" ]; then
  echo "No $release/SHA256SUMS: \`make release\` makes the release folder"
  exit 1
fi
failures=0
fail() {
  printf 'FAILED: %s\n' "$1"
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

downloads="vexlar-calc_${version}_amd64.deb
vexlar-calc_${version}_arm64.deb
vexlar-calc-${version}-win64.zip
vexlar-calc-${version}-web.html
vexlar-calc-${version}-site.tar.gz"
archive=$release/vexlar-calc-${version}-site.tar.gz
top=vexlar-calc-${version}-site

# The folder holds the downloads, SHA256SUMS, the notes and BUILDINFO,
# nothing else.
expected=$(printf '%s\n' "$downloads" SHA256SUMS RELEASE-NOTES.md BUILDINFO | LC_ALL=C sort)
present=$(cd "$release" && find . -mindepth 1 -maxdepth 1 | sed 's|^\./||' | LC_ALL=C sort)
# A list of lines, on one line.
words() { printf '%s\n' "$1" | tr '\n' ' '; }
[ "$present" = "$expected" ] || fail "the folder holds $(words "$present"), not $(words "$expected")"

# SHA256SUMS names each download once, by its bare name, and every checksum
# holds.
named=$(awk '{ print $2 }' "$release/SHA256SUMS" | LC_ALL=C sort)
[ "$named" = "$(printf '%s\n' "$downloads" | LC_ALL=C sort)" ] ||
  fail "SHA256SUMS names $(words "$named"), not each download by its bare name"
if ! checked=$(cd "$release" && sha256sum --check --strict SHA256SUMS 2>&1); then
  fail "sha256sum --check SHA256SUMS: $checked"
fi

# BUILDINFO names the toolsets of each download, and each toolset has its
# packages' versions; the compilers and C libraries of the programs among
# them.
for download in $downloads; do
  grep -q "^Download: $download made by [a-z]" "$release/BUILDINFO" || fail "BUILDINFO names no toolsets of $download"
done
for line in 'run: g++ ' 'run: libc6-dev ' 'windows: g++-mingw-w64-x86-64 ' 'arm64: libc6-dev-arm64-cross ' \
  'web: emscripten ' 'package: dpkg-dev ' 'archive: gzip '; do
  grep -q "^${line}[^ ]* [a-z0-9,]*$" "$release/BUILDINFO" || fail "BUILDINFO has no line '${line}VERSION ARCHITECTURE'"
done
if grep -q BUILDINFO "$release/SHA256SUMS"; then
  fail "SHA256SUMS names BUILDINFO, which differs with the toolchain where the downloads do not"
fi

# The file time of the packages: SOURCE_DATE_EPOCH, else the last commit's
# in a checkout (where git must answer), else the fixed date.
epoch=${SOURCE_DATE_EPOCH-}
if [ -z "$epoch" ] && [ -e "$source/.git" ]; then
  epoch=$(git -C "$source" log -1 --format=%ct) || fail "git cannot give the last commit's date in $source"
fi
epoch=${epoch:-$fallback_epoch}
time=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
grep -q "^Source-Date-Epoch: $epoch\$" "$release/BUILDINFO" || fail "BUILDINFO names another file time than $epoch"

# The site's archive: one folder with the site's files as they are, in byte
# order, owner and group 0, modes 644 and 755, each with the packages' time.
listing=$(tar --list --verbose --utc --full-time --numeric-owner --gzip --file="$archive") ||
  fail "tar cannot read $archive"
printf '%s\n' "$listing" | while read -r mode owner _ date clock name; do
  case $mode in
    d*) wanted_mode=drwxr-xr-x ;;
    *) wanted_mode=-rw-r--r-- ;;
  esac
  if ! { [ "$mode $owner $date $clock" = "$wanted_mode 0/0 $time" ] &&
    case $name in "$top"/*) true ;; *) false ;; esac; }; then
    echo "$name: $mode $owner $date $clock, not $wanted_mode 0/0 $time under $top/"
  fi
done >"$work/entries"
[ ! -s "$work/entries" ] || fail "entries of the site's archive: $(cat "$work/entries")"
names=$(printf '%s\n' "$listing" | awk '{ print $6 }')
printf '%s\n' "$names" | LC_ALL=C sort --check=quiet || fail "the site's archive is not in name order: $names"
mkdir "$work/unpacked"
if ! { tar --extract --gzip --file="$archive" --directory="$work/unpacked" &&
  differences=$(diff -r "$site" "$work/unpacked/$top"); }; then
  fail "the site's archive does not hold the site's files as they are: ${differences-}"
fi
# gzip -n: no file name (flag 0x08) and no time (bytes 4 to 7) in the header.
header=$(od -A n -t x1 -N 8 "$archive" | tr -d ' \n')
case $header in
  1f8b08?[0-7]00000000) ;;
  *) fail "the site's archive's gzip header $header holds a name or a time" ;;
esac

# The notes are the lines of the version's section in CHANGELOG.md between
# its heading (and the blank line below it) and the next heading.
changelog=$source/CHANGELOG.md
notes=$release/RELEASE-NOTES.md
heading=$(grep -n "^## $version " "$changelog" | sed -n '1s/:.*//p')
lines=$(wc -l <"$notes")
if [ -z "$heading" ] || [ "$lines" -eq 0 ]; then
  fail "no section of $version in CHANGELOG.md, or no RELEASE-NOTES.md"
else
  first=$((heading + 2))
  last=$((first + lines - 1))
  sed -n "${first},${last}p" "$changelog" | cmp -s - "$notes" ||
    fail "RELEASE-NOTES.md is not lines $first to $last of CHANGELOG.md"
  after=$(sed -n "$((last + 1))p" "$changelog")
  following=$(sed -n "$((last + 2))p" "$changelog")
  if ! { [ -z "$after" ] && case $following in '' | '## '*) true ;; *) false ;; esac; }; then
    fail "RELEASE-NOTES.md ends before the section does, at line $last of CHANGELOG.md"
  fi
fi

[ "$failures" -eq 0 ]
