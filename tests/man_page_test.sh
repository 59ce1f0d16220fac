#!/usr/bin/env bash
# The manual page given as $1: groff in its strictest warning mode says nothing about it, and it
# has the sections NAME to EXAMPLES in order.
set -u
page=$1
command -v groff >/dev/null || { echo "SKIP: groff is not installed"; exit 77; }
status=0
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff -man -ww -z $page:"
  echo "$warnings"
  status=1
fi
want="NAME SYNOPSIS DESCRIPTION OPTIONS BATCH FORM KEYS ENVIRONMENT EXIT STATUS FILES EXAMPLES SEE ALSO"
got=$(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$page" | tr '\n' ' ' | sed 's/ $//')
if [ "$got" != "$want" ]; then
  echo "sections: expected [$want] got [$got]"
  status=1
fi
for name in QUELB_PRINTER TERM LC_ALL NO87 "Input past end of file"; do
  grep -q -- "$name" "$page" || { echo "not described: $name"; status=1; }
done
if grep -q '@[A-Z_]*@' "$page"; then
  echo "a placeholder was left unfilled"
  status=1
fi
[ $status -eq 0 ] && echo ok
exit $status
