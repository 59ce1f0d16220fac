#!/usr/bin/env bash
# Installs the build in $1 into a temporary DESTDIR with the prefix /usr, as `make install
# DESTDIR=... PREFIX=/usr` does, checks what arrived there, and that `make uninstall` takes all
# of it away again. The build folder's own install manifest (of a real install) is kept.
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d /tmp/quelb-install-XXXXXX)
manifest=$build/install_manifest.txt
kept=$root.manifest
[ -f "$manifest" ] && cp -p "$manifest" "$kept"
restore() {
  if [ -f "$kept" ]; then mv -f "$kept" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$root"
}
trap restore EXIT
status=0
fail() { echo "$*"; status=1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
expected="./usr/bin/quelb
./usr/share/doc/quelb/examples/profiles.csv
./usr/share/doc/quelb/examples/section.csv
./usr/share/man/man1/quelb.1"
got=$(cd "$root" && find . -type f | sort)
[ "$got" = "$expected" ] || fail "installed files: expected [$expected] got [$got]"
[ -x "$root/usr/bin/quelb" ] || fail "usr/bin/quelb is not executable"
version=$("$root/usr/bin/quelb" --version) || fail "the installed program's --version failed"
[[ $version =~ ^quelb\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version gave [$version]"
man_check=$(bash "$here/man_page_test.sh" "$root/usr/share/man/man1/quelb.1")
case $? in 0 | 77) ;; *) fail "the installed manual page: $man_check" ;; esac
uninstalled=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$here/.." uninstall BUILD="$build" DESTDIR="$root" 2>&1) || fail "make uninstall failed: $uninstalled"
left=$(cd "$root" && find . -mindepth 1 \( -type f -o -path ./usr/share/doc/quelb \) | sort)
[ -z "$left" ] || fail "left after make uninstall: [$left]"
[ $status -eq 0 ] && echo ok
exit $status
