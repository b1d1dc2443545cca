#!/bin/sh
# Builds the product as `make build` does for a newcomer, in a clean copy of
# the sources, on a machine without the test tools: GoogleTest unfindable,
# and no Wine, MinGW-w64, lintian, valgrind, clang or other test tool on the
# PATH. Fails when the build fails, when it compiled any test source, or when
# configuring looked for any test tool. Leaves the program at
# WORK/copy/build/vexlar-calc.
# Usage: build_product_alone.sh SOURCE_DIR WORK_DIR
set -eu
exec 2>&1
source_dir=$1
work=$2

rm -rf "$work"
mkdir -p "$work/copy" "$work/bin"
# The sources as a clone has them: no build folders, no git metadata.
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/copy" -xf -

# A PATH of every program on this one but the test tools.
for folder in /usr/local/bin /usr/bin /bin; do
    [ -d "$folder" ] || continue
    for program in "$folder"/*; do
        name=${program##*/}
        case $name in
            wine* | *-w64-mingw32-* | lintian* | valgrind* | clang* | *gtest* | diffoscope | \
                qemu-* | aarch64-linux-gnu-* | Xvfb | xdotool) continue ;;
        esac
        [ -x "$program" ] && [ ! -e "$work/bin/$name" ] && ln -s "$program" "$work/bin/$name"
    done
done

cd "$work/copy"
PATH="$work/bin" make build CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON </dev/null

[ -x build/vexlar-calc ] || { echo "no build/vexlar-calc" >&2; exit 1; }
if [ -e build/tests ]; then
    echo "the product build compiled tests (build/tests exists)" >&2
    exit 1
fi
# Anything configure looked for leaves an entry in the cache (CMake's own
# settings aside, such as the option that hides GoogleTest).
if grep -v '^CMAKE_' build/CMakeCache.txt | grep -Ei '^[^#/:]*(gtest|googletest|wine|mingw|lintian|valgrind|clang)[^:]*:'; then
    echo "configuring the product looked for a test tool (the entries above)" >&2
    exit 1
fi
