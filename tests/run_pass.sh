#!/usr/bin/env bash
# One pass of `make test`: ctest over the build folder $1, its summary labelled $2, the rest of
# the arguments passed to ctest. The terminal gets a few lines: the failing tests with their
# whole output, the skipped ones, and the labelled summary; every line of ctest's output is kept
# in $1/Testing/make-test.log (and each test's own output in Testing/Temporary/LastTest.log), and
# the counts in $1/Testing/make-test.xml (JUnit form), which tests/test_verdict.sh adds up.
set -uo pipefail
build=$1 label=$2
shift 2
log=$build/Testing/make-test.log
results=$build/Testing/make-test.xml
mkdir -p "$build/Testing"
rm -f "$results"
echo "== $label: ctest in $build/ (whole log: $log)"
ctest --test-dir "$build" --output-on-failure --output-junit "$(realpath "$results")" "$@" 2>&1 | tee "$log" |
  sed -E -e '/^ *Start +[0-9]+: /d' \
    -e '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$/d' \
    -e '/^(Internal ctest changing into directory|Test project )/d' \
    -e "s/^([0-9]+% tests passed.*|Total Test time.*)/$label: \\1/" |
  cat -s
