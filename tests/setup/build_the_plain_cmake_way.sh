#!/bin/sh
# Builds the product the plain CMake way, in a clean copy of the sources,
# with the CMake generator GENERATOR: configure with nothing but the
# generator given, build every default target, run ctest. Fails when any
# step fails, or when the build left out the program or the Debian package's
# compressed manual page and changelog (the files whose folder only Ninja
# used to make). Leaves the program at WORK/copy/build/vexlar-calc.
# Usage: build_the_plain_cmake_way.sh SOURCE_DIR WORK_DIR GENERATOR
set -eu
exec 2>&1 </dev/null
source_dir=$1
work=$2
generator=$3

rm -rf "$work"
mkdir -p "$work/copy"
# The sources as a clone has them: no build folders, no git metadata.
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/copy" -xf -

cd "$work/copy"
cmake -S . -B build -G "$generator"
cmake --build build
ctest --test-dir build --output-on-failure

grep -q "^CMAKE_GENERATOR:INTERNAL=$generator\$" build/CMakeCache.txt || {
    echo "build/ was not configured with $generator" >&2
    exit 1
}
for file in vexlar-calc package-files/debian/vexlar-calc.1.gz package-files/debian/changelog.gz; do
    [ -s "build/$file" ] || { echo "no build/$file" >&2; exit 1; }
done
