#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The rehearsal (tools/rehearse/rehearse.js) on a project of the test's own
# whose one workflow, on a tag push, has a container job: its first step
# sees what a runner's container gives (root, HOME /github/home, the
# workspace made by uid 1001 holding the commit, the tag's variables, no
# standard input), its second uses an action with no stand-in, which fails
# the job by name, and the step after that is not run but for one that
# runs always(), which sees what the first put in GITHUB_ENV. Needs root and the
# rehearsal's root (make rehearse makes it; label `rehearsal`).
#   rehearsal_driver_test.sh SOURCE_DIR NODE ROOT_TAR
set -eu
source_dir=$(cd "$1" && pwd)
node=$2
root_tar=$3
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"
if [ "${GITHUB_ACTIONS-}" = true ]; then
  echo "skipped: on GitHub's runners the rehearsal rehearses nothing (its root is not made)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=$work/project
mkdir -p "$project/.github/workflows"
echo 'project(vexlar-calc VERSION 1.2.3)' >"$project/CMakeLists.txt"
cat >"$project/.github/workflows/tag.yml" <<'WORKFLOW'
name: Tag
on:
  push:
    tags: ["v*"]
jobs:
  build:
    runs-on: ubuntu-24.04
    container: debian:12
    steps:
      - name: What the container gives
        run: |
          test "$(id -u)" = 0
          test "$HOME" = /github/home
          test "$PWD" = "$GITHUB_WORKSPACE"
          test "$GITHUB_WORKSPACE" = /__w/vexlar-calc/vexlar-calc
          test "$(stat -c %u "$GITHUB_WORKSPACE")" = 1001
          test "$GITHUB_REF" = refs/tags/v1.2.3 && test "$GITHUB_REF_NAME" = v1.2.3
          ! read -r line
          echo "FROM_STEP=one" >>"$GITHUB_ENV"
          echo "the container as a runner's"
      - uses: actions/cache@v4
        with:
          path: build
      - run: echo "after the unknown action"
      - name: What the first step handed on
        if: always()
        run: test "$FROM_STEP" = one
WORKFLOW
git init --quiet "$project"
git -C "$project" add .
git -C "$project" -c user.name=t -c user.email=t@t commit --quiet -m one

rehearse() {
  VEXLAR_LINT_NODE_MODULES=${VEXLAR_LINT_NODE_MODULES-} "$node" "$source_dir/tools/rehearse/rehearse.js" \
    "$root_tar" "$work/rehearsal" "$project" </dev/null
}
expect fails "a job with an action that has no stand-in" rehearse
expect_output "tag.yml: rehearsed for push of refs/tags/v1.2.3"
expect_output "- What the container gives: passed"
expect_output "the action actions/cache@v4 is not rehearsed: no stand-in for it"
expect_output "- Run echo \"after the unknown action\": skipped"
expect_output "- What the first step handed on: passed"
expect_output "The rehearsal FAILED"
expect passes "its root is kept, with nothing mounted there" \
  sh -c "test -d '$work/rehearsal/jobs/tag-build/root/usr' && ! grep -q ' $work/rehearsal/' /proc/self/mountinfo"
finish
