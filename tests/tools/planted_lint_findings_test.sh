#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tools/lint/lint.js passes a tree whose workflow and shell script are clean,
# and fails, naming each, on findings planted in a copy: one of actionlint in
# a workflow, one of shellcheck in a step's script and one in a shell
# script, a step in a shell that shellcheck cannot read, an action and a
# reusable workflow pinned to a branch or tag, and an action pinned to a
# commit without its version; and a tree whose git fails.
#   planted_lint_findings_test.sh SOURCE_DIR NODE
# (VEXLAR_LINT_NODE_MODULES and VEXLAR_SHELLCHECK as lint.js reads them.)
set -eu
source_dir=$1
node=$2
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/clean/.github/workflows"
cat >"$work/clean/.github/workflows/build.yml" <<'WORKFLOW'
name: Build
on: push
permissions:
  contents: read
jobs:
  linux:
    runs-on: ubuntu-24.04
    steps:
      - uses: actions/checkout@3d3c42e5aac5ba805825da76410c181273ba90b1 # v7.0.1
        with:
          persist-credentials: false
      - run: |
          version="${GITHUB_REF_NAME#v}"
          make release RELEASE_TAG="$version"
  windows:
    runs-on: windows-2022
    defaults:
      run:
        shell: bash
    steps:
      - uses: msys2/setup-msys2@66cd2cce69caa17b53920067426061ca1de3a884 # v2.32.0
      - run: tools/smoke-test ./vexlar-calc.exe
WORKFLOW
cat >"$work/clean/build" <<'SCRIPT'
#!/bin/sh
set -eu
echo "$1"
SCRIPT

cp -R "$work/clean" "$work/planted"
# (actionlint knows popular actions' inputs by their tags only, so its
# finding here is one of the workflow's own.)
sed -i 's/contents: read/contents: reed/' "$work/planted/.github/workflows/build.yml"
# The planted text is shell code, not to be expanded here.
# shellcheck disable=SC2016
sed -i 's/RELEASE_TAG="$version"/RELEASE_TAG=$version/' "$work/planted/.github/workflows/build.yml"
sed -i 's/shell: bash/shell: pwsh/' "$work/planted/.github/workflows/build.yml"
sed -i 's/checkout@[0-9a-f]* # v7.0.1/checkout@v7/' "$work/planted/.github/workflows/build.yml"
sed -i 's/ # v2.32.0$//' "$work/planted/.github/workflows/build.yml"
cat >>"$work/planted/.github/workflows/build.yml" <<'WORKFLOW'
  shared:
    uses: octo/workflows/.github/workflows/build.yml@main
WORKFLOW
cat >>"$work/planted/build" <<'SCRIPT'
echo $undefined_name
SCRIPT

expect passes "the clean tree" "$node" "$source_dir/tools/lint/lint.js" "$work/clean"
expect_output "1 workflows, the scripts of 2 of their steps and 1 shell scripts linted"
expect fails "the tree with the planted findings" "$node" "$source_dir/tools/lint/lint.js" "$work/planted"
expect_output 'build.yml:4:13: "reed" is invalid'
expect_output "build.yml:14:36: note: Double quote"
expect_output "[SC2086]"
expect_output "runs in pwsh, which shellcheck cannot read"
expect_output "planted/build:4:"
expect_output "build.yml:9:15: actions/checkout@v7 (${work}/planted/.github/workflows/build.yml: job linux, step 1) is not pinned to a full commit SHA"
expect_output "build.yml:21:15: msys2/setup-msys2@66cd2cce69caa17b53920067426061ca1de3a884"
expect_output "has no version comment"
expect_output "octo/workflows/.github/workflows/build.yml@main (${work}/planted/.github/workflows/build.yml: job shared) is not pinned"
expect_output "[SC2154]"
# A checkout whose git fails: its files are not those of a walk of the
# folder (build/ and ignored files among them), so the lint stops.
cp -R "$work/clean" "$work/broken"
echo "gitdir: $work/nowhere" >"$work/broken/.git"
expect fails "a checkout whose git fails" "$node" "$source_dir/tools/lint/lint.js" "$work/broken"
expect_output "is a git checkout, and git cannot list its files"
mkdir "$work/empty"
expect fails "a tree with nothing to lint" "$node" "$source_dir/tools/lint/lint.js" "$work/empty"
finish
