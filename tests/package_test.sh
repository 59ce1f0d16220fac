#!/usr/bin/env bash
# Builds the Debian package of the build in $1 (what `make package` makes) in a temporary
# folder, checks its contents, control fields, copyright file and changelog, runs lintian on it
# (where it is installed) and installs it with dpkg into a temporary root, where the program
# must run. Skipped without dpkg-dev (the package's dependency scan).
set -u
build=$1
source=$(cd "$(dirname "$0")/.." && pwd)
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
./usr/share/doc/quelb/changelog.gz
./usr/share/doc/quelb/copyright
./usr/share/doc/quelb/examples/profiles.csv
./usr/share/doc/quelb/examples/section.csv
./usr/share/man/man1/quelb.1.gz"
[ "$files" = "$expected" ] || fail "contents: expected [$expected] got [$files]"
[ "$(dpkg-deb -f "$deb" Package)" = quelb ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Depends) =~ ^libc6\ \(\>=\ [0-9.]+\)$ ]] ||
  fail "Depends: $(dpkg-deb -f "$deb" Depends)"
[ "$(dpkg-deb -f "$deb" Recommends)" = "libcups2, libtinfo6" ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"

# The copyright file in Debian's machine-readable form, naming the licence as that form does and
# holding the text of LICENSE; the changelog of a native package, compressed, the repository's
# own, its newest entry this version.
extract=$work/extract
dpkg-deb -x "$deb" "$extract"
copyright=$extract/usr/share/doc/quelb/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: not the machine-readable format"
grep -qx 'License: Expat' "$copyright" || fail "copyright: no License: Expat"
grep -q 'LICENSE' "$copyright" || fail "copyright: does not name LICENSE"
licence=$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" | sed -e 's/^$/./' -e 's/^/ /')
[[ $(cat "$copyright") == *"$licence" ]] || fail "copyright: the licence is not the text of LICENSE"
changelog=$extract/usr/share/doc/quelb/changelog.gz
gzip -t "$changelog" || fail "changelog.gz is not gzip"
cmp -s <(gzip -dc "$changelog") "$source/packaging/changelog" ||
  fail "changelog.gz is not packaging/changelog"
[ "$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version)" = "$version" ] ||
  fail "packaging/changelog's newest entry is not version $version"

# lintian, pedantic: no error and no warning.
if command -v lintian >/dev/null; then
  lintian --pedantic "$deb" >"$work/lintian.log" 2>&1
  complaints=$(grep -E '^[EW]: ' "$work/lintian.log")
  [ -z "$complaints" ] || fail "lintian: $complaints"
else
  echo "note: lintian is not installed; its check was left out"
fi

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
