#!/usr/bin/env bash
# test_verdict.sh BUILD...: the one verdict line of `make test` over the passes run in the build
# folders named, from the counts tests/run_pass.sh left in each (Testing/make-test.xml):
#   tests: 551 passed, 0 failed, 2 skipped
# A pass that left no counts (ctest did not run to its end) counts as one failure, named above
# the verdict. Exits 0 when nothing failed.
set -u
passed=0 failed=0 skipped=0
for build in "$@"; do
  results=$build/Testing/make-test.xml
  # The suite's element carries the counts: tests, failures, skipped (disabled ones are skipped).
  line=$(tr '\n\t' '  ' <"$results" 2>/dev/null | grep -m1 -o '<testsuite [^>]*>')
  count() { sed -nE "s/.* $1=\"([0-9]+)\".*/\\1/p" <<<"$line"; }
  total=$(count tests) failures=$(count failures) skips=$(count skipped) disabled=$(count disabled)
  if [ -z "$total" ] || [ -z "$failures" ]; then
    echo "$build: no test results (the pass did not run to its end)"
    failed=$((failed + 1))
    continue
  fi
  skips=$((${skips:-0} + ${disabled:-0}))
  passed=$((passed + total - failures - skips))
  failed=$((failed + failures))
  skipped=$((skipped + skips))
done
echo "tests: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
