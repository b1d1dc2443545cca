#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tools/check-release-tree on git checkouts of the test's own: it passes a
# tree with nothing uncommitted and its tag on the checked-out commit, and
# fails on every change that a release's commit would not hold, a tag on
# another commit, and a checkout that git cannot read. Then `make
# release-version` of this Makefile in such a checkout: it refuses the
# uncommitted change unless told to build the tree as it is, and hands a tag
# to the shell as one word.
#
#   check_release_tree_test.sh SOURCE_DIR
set -eu
source_dir=$1
# shellcheck source=../tools/expect.sh
. "$source_dir/tests/tools/expect.sh"
check=$source_dir/tools/check-release-tree

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in_git() { git -C "$tree" -c user.name=Tester -c user.email=tester@vexlar-calc.invalid "$@"; }

# A checkout with two commits, the tag v0.1.0 on the first and v0.2.0 on the
# second, and an ignored build folder.
tree=$work/tree
mkdir -p "$tree"
in_git init --quiet
printf '/build/\n' >"$tree/.gitignore"
printf 'one\n' >"$tree/notes.txt"
in_git add .gitignore notes.txt
in_git commit --quiet -m first
in_git tag v0.1.0
printf 'two\n' >"$tree/notes.txt"
in_git commit --quiet -am second
in_git tag -a -m 'The second' v0.2.0
mkdir "$tree/build"
printf 'made\n' >"$tree/build/made.txt"
head=$(in_git rev-parse HEAD)
first=$(in_git rev-parse v0.1.0)

expect passes "a clean checkout, no tag" "$check" -C "$tree"
expect_output "$head with nothing uncommitted"
expect passes "a clean checkout, its annotated tag on HEAD" "$check" -C "$tree" v0.2.0
expect fails "a tag on an earlier commit" "$check" -C "$tree" v0.1.0
expect_output "the tag v0.1.0 is on $first, but the checked-out commit is $head"
expect fails "a tag that does not exist" "$check" -C "$tree" v0.3.0
expect_output "there is no tag v0.3.0"

# Each change, alone in the clean checkout, then undone.
printf 'changed\n' >"$tree/notes.txt"
expect fails "a changed file" "$check" -C "$tree"
expect_output "notes.txt"
expect passes "a changed file, built as it is" "$check" -C "$tree" --allow-uncommitted
expect fails "a changed file, built as it is, with a tag" "$check" -C "$tree" --allow-uncommitted v0.2.0
expect_output "not with uncommitted changes"
in_git add notes.txt
expect fails "a staged change" "$check" -C "$tree" v0.2.0
in_git reset --quiet --hard
mkdir "$tree/src"
printf 'new\n' >"$tree/src/new.cpp"
expect fails "a new file git does not ignore, in a new folder" "$check" -C "$tree" v0.2.0
expect_output "src/new.cpp"
rm -r "$tree/src"
in_git rm --quiet notes.txt
expect fails "a deleted file" "$check" -C "$tree" v0.2.0
in_git reset --quiet --hard
expect passes "the checkout undone, its build folder ignored" "$check" -C "$tree" v0.2.0

# A checkout that git refuses to read must not pass for a clean one.
cp -R "$tree" "$work/unreadable"
rm -rf "$work/unreadable/.git"
printf 'gitdir: %s\n' "$work/nowhere" >"$work/unreadable/.git"
expect fails "a checkout git cannot read" "$check" -C "$work/unreadable"
expect_output "failed in $work/unreadable"

mkdir "$work/plain"
expect passes "a tree outside git, no tag" "$check" -C "$work/plain"
expect fails "a tree outside git, with a tag" "$check" -C "$work/plain" v0.2.0

# `make release-version` in a checkout of this Makefile and of the files its
# checks read, committed and tagged with this tree's version; the outer make's
# settings stay out.
version=$(sed -E -n 's/^project.vexlar-calc VERSION ([0-9.]+).*/\1/p' "$source_dir/CMakeLists.txt")
tree=$work/make
mkdir -p "$tree/tools" "$tree/packaging/debian"
cp "$source_dir/Makefile" "$source_dir/CMakeLists.txt" "$source_dir/CHANGELOG.md" "$source_dir/.gitignore" "$tree/"
cp "$source_dir/tools/check-version" "$source_dir/tools/check-release-tree" "$tree/tools/"
cp "$source_dir/packaging/debian/changelog" "$tree/packaging/debian/"
in_git init --quiet
in_git add .
in_git commit --quiet -m release
in_git tag "v$version"
run_make() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$tree" --no-print-directory release-version "$@"; }

expect passes "make release-version, the tag on the clean checkout" run_make RELEASE_TAG="v$version"
printf '\n' >>"$tree/CHANGELOG.md"
expect fails "make release-version with a change" run_make
expect_output "CHANGELOG.md"
expect passes "make release-version with a change, ALLOW_UNCOMMITTED=yes" run_make ALLOW_UNCOMMITTED=yes
expect fails "make release-version with a change, ALLOW_UNCOMMITTED=yes and the tag" \
  run_make ALLOW_UNCOMMITTED=yes RELEASE_TAG="v$version"
in_git checkout --quiet -- CHANGELOG.md
# The tag reaches the checks as one word, quotes and all: nothing in it runs.
for tag in "v$version;touch planted" "v$version';touch planted;'"; do
  expect fails "make release-version with the tag $tag" run_make RELEASE_TAG="$tag"
  expect_output "the tag $tag is of version"
done
[ ! -e "$tree/planted" ] || { echo "FAILED: the tag's shell code ran"; unexpected=yes; }
finish
