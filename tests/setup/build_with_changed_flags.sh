#!/bin/sh
# Builds the product three times in a row, as a developer does in one clone:
# `make build`, then `make build CMAKE_FLAGS=-DCMAKE_CXX_COMPILER=clang++`,
# then `make build` again. Fails unless each build is configured with the
# options given for it: the second with clang++, the third with the default
# compiler once more, as the CMake cache and the program's own record of its
# compilers (its .comment section) both show.
# Usage: build_with_changed_flags.sh SOURCE_DIR WORK_DIR
set -eu
exec 2>&1
source_dir=$1
work=$2

rm -rf "$work"
mkdir -p "$work"
# The sources as a clone has them: no build folders, no git metadata.
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work" -xf -
cd "$work"

# compiled_with clang|gcc: fails unless the cache names that C++ compiler
# and only it compiled the program's own sources.
compiled_with() {
    cached_ok=yes
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/CMakeCache.txt)
    # The C library's start files always bring a GCC line; clang adds its own.
    if readelf -p .comment build/vexlar-calc | grep -q 'clang version'; then program=clang; else program=gcc; fi
    case $1 in
        clang) case $cached in *clang++) ;; *) cached_ok=no ;; esac ;;
        gcc) case $cached in *clang*) cached_ok=no ;; esac ;;
    esac
    if [ $cached_ok = no ] || [ "$program" != "$1" ]; then
        echo "after '$2': the cache names '$cached', the program was compiled by $program; expected $1" >&2
        exit 1
    fi
}

make build </dev/null
compiled_with gcc "make build"
make build CMAKE_FLAGS=-DCMAKE_CXX_COMPILER=clang++ </dev/null
compiled_with clang "make build CMAKE_FLAGS=-DCMAKE_CXX_COMPILER=clang++"
make build </dev/null
compiled_with gcc "make build, once more without flags"
