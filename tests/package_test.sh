#!/usr/bin/env bash
# Builds the Debian package of the build in $1 (what `make package` makes) in a temporary
# folder, checks its contents and control fields, and installs it with dpkg into a temporary
# root, where the program must run. Skipped without dpkg-dev (the package's dependency scan).
set -u
build=$1
command -v dpkg-shlibdeps >/dev/null && command -v dpkg-deb >/dev/null &&
  command -v cpack >/dev/null || { echo "SKIP: dpkg-dev or cpack is not installed"; exit 77; }
work=$(mktemp -d /tmp/quelb-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
debs=("$work"/quelb_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { ls "$work"; echo "no quelb_VERSION_ARCH.deb"; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "quelb_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
[ "$arch" = "$(dpkg --print-architecture)" ] || fail "Architecture: $arch"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
expected="./usr/bin/quelb
./usr/share/doc/quelb/examples/profiles.csv
./usr/share/man/man1/quelb.1.gz"
[ "$files" = "$expected" ] || fail "contents: expected [$expected] got [$files]"
[ "$(dpkg-deb -f "$deb" Package)" = quelb ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Depends) =~ ^libc6\ \(\>=\ [0-9.]+\)$ ]] ||
  fail "Depends: $(dpkg-deb -f "$deb" Depends)"
[ "$(dpkg-deb -f "$deb" Recommends)" = libcups2 ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"

# dpkg -i into an empty root of its own (its own package database): the dependencies are not
# there, so they are let be; the installed program must run and the page must be readable.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
force=--force-depends,script-chrootless
[ "$(id -u)" -eq 0 ] || force=$force,not-root
if dpkg --root="$root" "$force" -i "$deb" >"$work/dpkg.log" 2>&1; then
  [ "$("$root/usr/bin/quelb" --version)" = "quelb $version" ] || fail "installed --version"
  gzip -t "$root/usr/share/man/man1/quelb.1.gz" || fail "the installed page is not gzip"
  dpkg --root="$root" -s quelb | grep -q '^Status: install ok installed$' || fail "dpkg -s quelb"
elif [ "$(id -u)" -eq 0 ]; then
  cat "$work/dpkg.log"
  fail "dpkg -i failed"
else
  echo "note: dpkg -i into a temporary root needs root here; the contents were checked"
fi
[ $status -eq 0 ] && echo ok
exit $status
