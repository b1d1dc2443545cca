#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# tools/try-debian-package --install on stand-ins for dpkg, dpkg-query and
# sudo, which keep their package database in a folder of the test's own
# (the real dpkg-deb builds and unpacks the package): it installs, tries and
# purges a package the machine does not have, purges it also when the
# installed program or the install fails, and refuses, touching nothing, a
# machine that has the package already.
#   try_debian_package_test.sh SOURCE_DIR
set -eu
source_dir=$1
# shellcheck source=expect.sh
. "$source_dir/tests/tools/expect.sh"
try=$source_dir/tools/try-debian-package

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A package whose program answers the worked example as the calculator does.
mkdir -p "$work/package/DEBIAN" "$work/package/usr/games"
cat >"$work/package/DEBIAN/control" <<'CONTROL'
Package: vexlar-calc
Version: 0.1.0
Architecture: all
Maintainer: Test <test@example.invalid>
Description: stand-in of the calculator
CONTROL
cat >"$work/package/usr/games/vexlar-calc" <<'PROGRAM'
#!/bin/sh
read -r line
[ "$line" = "3 1 2 2 .5 300 100 2 1" ] || exit 1
printf 'The Required Garrison is: 15\nPercent: 14.999%%\nPress any key'
PROGRAM
chmod 755 "$work/package/usr/games/vexlar-calc"
dpkg-deb --root-owner-group --build "$work/package" "$work/vexlar-calc.deb" >/dev/null

# The stand-ins. The database: the file status (the package's state, empty
# for a package never installed), the folder root (where it is installed)
# and the file calls (every call that changes the machine). INSTALL_FAILS
# makes dpkg -i fail; INSTALLED_BROKEN installs a program that fails.
db=$work/db
mkdir -p "$work/bin" "$db"
cat >"$work/bin/dpkg" <<STANDIN
#!/bin/sh
echo "dpkg \$*" >>"$db/calls"
case \$1 in
  -i)
    [ -z "\${INSTALL_FAILS:-}" ] || exit 1
    dpkg-deb -x "\$2" "$db/root"
    [ -z "\${INSTALLED_BROKEN:-}" ] || printf '#!/bin/sh\nexit 3\n' >"$db/root/usr/games/vexlar-calc"
    echo installed >"$db/status" ;;
  --purge) rm -rf "$db/root" "$db/status" ;;
  *) exit 2 ;;
esac
STANDIN
cat >"$work/bin/dpkg-query" <<STANDIN
#!/bin/sh
case \$1 in
  --show)
    [ -s "$db/status" ] || { echo "dpkg-query: no packages found matching \$3" >&2; exit 1; }
    printf '%s' "\$(cat "$db/status")" ;;
  --listfiles) find "$db/root" ;;
  *) exit 2 ;;
esac
STANDIN
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/dpkg" "$work/bin/dpkg-query" "$work/bin/sudo"
PATH=$work/bin:$PATH
export PATH

# try_with STATE [NAME=value...]: the try on a database whose package is in
# STATE (empty: never installed), with the variables given.
try_with() {
  rm -rf "$db/root" "$db/calls"
  printf '%s' "$1" >"$db/status"
  shift
  env "$@" "$try" --install "$work/vexlar-calc.deb"
}
calls() { cat "$db/calls" 2>/dev/null || true; }
expect_calls() {
  if [ "$(calls)" = "$1" ]; then
    echo "ok:   and dpkg was called as: $(calls | tr '\n' ';')"
  else
    echo "FAILED: dpkg was called as: $(calls | tr '\n' ';'), not $(printf '%s' "$1" | tr '\n' ';')"
    unexpected=yes
  fi
}
installs_and_purges="dpkg -i $work/vexlar-calc.deb
dpkg --purge vexlar-calc"

expect passes "a machine without the package" try_with ""
expect_output "$db/root/usr/games/vexlar-calc: shows"
expect_calls "$installs_and_purges"
[ ! -e "$db/root" ] || { echo "FAILED: the package is still installed"; unexpected=yes; }
expect passes "a machine where it was removed, its state not-installed" try_with not-installed
expect_calls "$installs_and_purges"
expect fails "an installed program that fails" try_with "" INSTALLED_BROKEN=yes
expect_calls "$installs_and_purges"
expect fails "an install that fails" try_with "" INSTALL_FAILS=yes
expect_calls "$installs_and_purges"
for state in installed config-files half-installed; do
  expect fails "a machine that has the package ($state)" try_with "$state"
  expect_output "already on this machine ($state)"
  expect_calls ""
done
finish
