#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# .ci/cmake-build-and-test passes a project that configures, builds and
# whose tests pass, and fails when any of the three fails or when there is no
# test to run, on a small project of its own.
#   cmake_build_and_test_test.sh SOURCE_DIR
set -eu
source_dir=$1
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/project"
cat >"$work/project/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.16)
project(fixture LANGUAGES NONE)
if(BREAK_CONFIGURE)
  message(FATAL_ERROR "configure broken on purpose")
endif()
if(BREAK_BUILD)
  add_custom_target(broken ALL COMMAND ${CMAKE_COMMAND} -E false)
endif()
enable_testing()
if(NOT NO_TESTS)
  add_test(NAME passes COMMAND ${CMAKE_COMMAND} -E true)
endif()
if(FAILING_TEST)
  add_test(NAME fails COMMAND ${CMAKE_COMMAND} -E false)
endif()
PROJECT

build() {
  want=$1
  what=$2
  shift 2
  rm -rf "$work/build"
  expect "$want" "$what" "$source_dir/.ci/cmake-build-and-test" "$work/project" "$work/build" "$@"
}
build passes "a project whose tests pass"
expect_output "100% tests passed"
build fails "a configure that fails" -DBREAK_CONFIGURE=ON
build fails "a build that fails" -DBREAK_BUILD=ON
build fails "a test that fails" -DFAILING_TEST=ON
build fails "no test at all" -DNO_TESTS=ON
finish
