#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for FUZZ_SECONDS (default 60)
# from its checked-in seed corpus. New inputs go to build-fuzz/corpus/<target>, crashing ones to
# build-fuzz/findings/<target>/. Any crash, sanitizer report, time-out or leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build-fuzz}
targets=(number_scan text_scan template key_decoder line_editor program arguments terminfo_strings
  csv_reader)

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" >/dev/null
cmake --build "$build" -j "$(nproc)"

failed=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  echo "== fuzz $t for ${seconds}s"
  if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
      "$build/corpus/$t" "fuzz/corpus/$t" 2>"$build/$t.log"; then
    failed+=("$t")
  fi
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units)|ERROR|invariant failed' "$build/$t.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $build/findings/, logs in $build/*.log)" >&2
  exit 1
fi
