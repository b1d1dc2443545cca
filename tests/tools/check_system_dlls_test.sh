#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tools/check-system-dlls passes a program that imports only Windows' own
# DLLs and fails one that imports a compiler or C runtime DLL, read from what
# a stand-in objdump lists.
#   check_system_dlls_test.sh SOURCE_DIR
set -eu
source_dir=$1
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# objdump -p's import table for the imports in $IMPORTS (words), as
# binutils prints it; status 1 for IMPORTS=unreadable.
cat >"$work/objdump" <<'OBJDUMP'
#!/bin/sh
[ "$IMPORTS" != unreadable ] || { echo "objdump: $2: file format not recognized" >&2; exit 1; }
echo "The Import Tables (interpreted .idata section contents)"
for dll in $IMPORTS; do
  printf '\n\tDLL Name: %s\n\tvma:  Hint/Ord Member-Name Bound-To\n\t10a4c  1234  SomeFunction\n' "$dll"
done
OBJDUMP
chmod +x "$work/objdump"
: >"$work/program.exe"
export OBJDUMP="$work/objdump"

check() {
  want=$1
  what=$2
  IMPORTS=$3 expect "$want" "$what" "$source_dir/tools/check-system-dlls" "$work/program.exe"
}
check passes "MinGW-w64's static program" "KERNEL32.dll msvcrt.dll"
check passes "MSVC's program with the static runtime" "KERNEL32.dll"
check passes "names in any case, lines ending in CR" "$(printf 'kernel32.DLL\r USER32.dll\r')"
check fails "MSVC's runtime DLL" "KERNEL32.dll VCRUNTIME140.dll"
check fails "the universal C runtime" "KERNEL32.dll api-ms-win-crt-runtime-l1-1-0.dll"
check fails "GCC's runtime DLLs" "KERNEL32.dll libstdc++-6.dll libgcc_s_seh-1.dll"
expect_output "libstdc++-6.dll"
check fails "no import table" ""
check fails "a file objdump cannot read" unreadable
finish
