#!/usr/bin/env bash
# The program needs the C library alone: no object of its libraries calls a function that only
# the maths library has (calc/zones/elementary.h gives exp and log), and the program as built
# does not load it.
#   maths_library_test.sh PROGRAM LIBRARY.a...
set -u
program=$1
shift
libm=$(gcc -print-file-name=libm.so.6)
libc=$(gcc -print-file-name=libc.so.6)
libm=$(readlink -f "$libm")
libc=$(readlink -f "$libc")
if [ ! -f "$libm" ] || [ ! -f "$libc" ]; then
  echo "SKIP: no shared maths or C library found beside the compiler"
  exit 77
fi
defined() { nm -D --defined-only "$1" | awk '{ sub(/@.*/, "", $3); print $3 }' | sort -u; }
maths_only=$(comm -23 <(defined "$libm") <(defined "$libc"))
status=0
for library in "$@"; do
  calls=$(nm -u "$library" 2>/dev/null | awk '{ print $2 }' | sort -u | comm -12 - <(echo "$maths_only"))
  if [ -n "$calls" ]; then
    echo "$library calls the maths library: $(echo $calls)"
    status=1
  fi
done
if readelf -d "$program" | grep -q 'NEEDED.*libm\.so'; then
  echo "$program loads the maths library"
  status=1
fi
[ $status -eq 0 ] && echo ok
exit $status
