#!/usr/bin/env bash
# One pass of `make test`: ctest over the build folder $1, its summary labelled $2, the rest of
# the arguments passed to ctest. The terminal gets a few lines: the failing tests with their
# whole output, the skipped ones, and the labelled summary; every line of ctest's output is kept
# in $1/Testing/make-test.log (and each test's own output in Testing/Temporary/LastTest.log).
set -uo pipefail
build=$1 label=$2
shift 2
log=$build/Testing/make-test.log
mkdir -p "$build/Testing"
echo "== $label: ctest in $build/ (whole log: $log)"
ctest --test-dir "$build" --output-on-failure "$@" 2>&1 | tee "$log" |
  sed -E -e '/^ *Start +[0-9]+: /d' \
    -e '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$/d' \
    -e '/^(Internal ctest changing into directory|Test project )/d' \
    -e "s/^([0-9]+% tests passed.*|Total Test time.*)/$label: \\1/" |
  cat -s
