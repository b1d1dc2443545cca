#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# In a git checkout whose git fails, the scripts that ask git fail and say
# so, rather than take the way they take outside a checkout (which builds
# or checks something else): the packages' SOURCE_DATE_EPOCH
# (cmake/VexlarSourceDateEpoch.cmake) and tools/check-reproducible's copy
# of the tree; tools/lint/lint.js's list of files is tried by
# planted_lint_findings_test.sh. Outside a checkout, and in one where git
# answers, they go on as before. Git fails here on a .git that points
# nowhere and, as root, on a repository that another user owns (as in the
# runners' containers).
#   git_must_answer_test.sh SOURCE_DIR
set -eu
source_dir=$(cd "$1" && pwd)
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The trees: no checkout, a checkout with a commit of a known date, a
# broken checkout, and (as root) a checkout that another user owns.
mkdir "$work/plain" "$work/broken"
echo "gitdir: $work/nowhere" >"$work/broken/.git"
git init --quiet "$work/checkout"
echo a >"$work/checkout/a"
git -C "$work/checkout" add a
GIT_COMMITTER_DATE='@1700000000 +0000' GIT_AUTHOR_DATE='@1700000000 +0000' \
  git -C "$work/checkout" -c user.name=t -c user.email=t@t commit --quiet -m a
trees="plain broken checkout"
if [ "$(id -u)" -eq 0 ]; then
  cp -a "$work/checkout" "$work/foreign"
  chown -R 1001:1001 "$work/foreign"
  trees="$trees foreign"
fi

# epoch TREE: the SOURCE_DATE_EPOCH that CPack would take for TREE.
epoch() {
  printf 'set(CPACK_VEXLAR_SOURCE_DIR %s)\nset(CPACK_VEXLAR_FALLBACK_SOURCE_DATE_EPOCH 1767225600)\n' \
    "$work/$1" >"$work/config-$1.cmake"
  # HOME of its own: no safe.directory of this machine's user applies.
  env -u SOURCE_DATE_EPOCH HOME="$work" cmake --log-level=WARNING -DCPACK_CONFIG="$work/config-$1.cmake" \
    -P "$source_dir/cmake/VexlarPrintSourceDateEpoch.cmake"
}
expect passes "SOURCE_DATE_EPOCH outside a checkout" epoch plain
expect_output "1767225600"
expect passes "SOURCE_DATE_EPOCH in a checkout" epoch checkout
expect_output "1700000000"
expect fails "SOURCE_DATE_EPOCH in a checkout whose git fails" epoch broken
expect_output "git cannot give the date of the last commit"
case $trees in
  *foreign*)
    expect fails "SOURCE_DATE_EPOCH in a checkout that another user owns" epoch foreign
    expect_output "dubious ownership"
    ;;
esac

# tools/check-reproducible of a copy of itself in each tree, with a build
# to compare and a diffoscope that it need not start: in a broken
# checkout it must stop before the second build.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/diffoscope"
chmod +x "$work/bin/diffoscope"
reproduce() {
  mkdir -p "$work/$1/tools" "$work/$1/build"
  cp "$source_dir/tools/check-reproducible" "$work/$1/tools/"
  echo made >"$work/$1/build/artefact"
  # No make in the copy's PATH: a second build that starts fails at once.
  env HOME="$work" PATH="$work/bin:/usr/bin:/bin" bash "$work/$1/tools/check-reproducible" "$work/$1/build" artefact
}
for tree in broken ${trees##*checkout}; do
  expect fails "check-reproducible in a checkout whose git fails ($tree)" reproduce "$tree"
  expect_output "git cannot read it"
  expect fails "  before the second build" test -e "$work/$tree/build/reproduce/build.log"
done
expect fails "check-reproducible outside a checkout goes on to the second build" reproduce plain
expect_output "The second build failed"
finish
