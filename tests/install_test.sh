#!/usr/bin/env bash
# Installs the build in $1 into a temporary DESTDIR with the prefix /usr, as `make install
# DESTDIR=... PREFIX=/usr` does, and checks what arrived there.
set -u
build=$1
here=$(dirname "$0")
root=$(mktemp -d /tmp/quelb-install-XXXXXX)
trap 'rm -rf "$root"' EXIT
status=0
fail() { echo "$*"; status=1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
expected="./usr/bin/quelb
./usr/share/doc/quelb/examples/profiles.csv
./usr/share/man/man1/quelb.1"
got=$(cd "$root" && find . -type f | sort)
[ "$got" = "$expected" ] || fail "installed files: expected [$expected] got [$got]"
[ -x "$root/usr/bin/quelb" ] || fail "usr/bin/quelb is not executable"
version=$("$root/usr/bin/quelb" --version) || fail "the installed program's --version failed"
[[ $version =~ ^quelb\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version gave [$version]"
man_check=$(bash "$here/man_page_test.sh" "$root/usr/share/man/man1/quelb.1")
case $? in 0 | 77) ;; *) fail "the installed manual page: $man_check" ;; esac
[ $status -eq 0 ] && echo ok
exit $status
