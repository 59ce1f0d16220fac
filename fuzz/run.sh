#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ (the fuzz preset) and runs each for
# FUZZ_SECONDS (default 60) from its checked-in seed corpus; the targets are those the build
# lists in build-fuzz/fuzz-targets.txt. New inputs go to build-fuzz/corpus/<target>, crashing
# ones to build-fuzz/findings/<target>/. Any crash, sanitizer report, time-out or leak fails the
# run.
#
# A target named in `bounded` runs as a row of processes of that many inputs each, every one
# going on from the corpus the last one left, until its time is up: the terminfo library keeps
# every distinct string given to tparm for the rest of the process (some 250 MB for 10^6), so
# one long process would end in an out-of-memory report that is not the program's.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
configure=(cmake --preset fuzz --log-level=WARNING)
[ -z "${QUELB_WERROR:-}" ] || configure+=("-DQUELB_WERROR=$QUELB_WERROR")
"${configure[@]}" >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
mapfile -t targets <"$build/fuzz-targets.txt"
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $build/fuzz-targets.txt" >&2; exit 1; }

declare -A bounded=([terminfo_strings]=500000)

# One process of target $1 for at most $2 seconds (and $3 inputs, where set), its log appended
# to the target's.
fuzz_once() {
  local t=$1 limit=$2 runs=${3:-}
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/${t}_fuzz" -max_total_time="$limit" ${runs:+-runs="$runs"} -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
    "$build/corpus/$t" "fuzz/corpus/$t" 2>>"$build/$t.log"
}

failed=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  : >"$build/$t.log"
  runs=${bounded[$t]:-}
  echo "== fuzz $t for ${seconds}s${runs:+, $runs inputs a process}"
  end=$((SECONDS + seconds))
  while :; do
    if ! fuzz_once "$t" $((end - SECONDS)) "$runs"; then
      failed+=("$t")
      break
    fi
    [ -n "$runs" ] && [ $((end - SECONDS)) -gt 0 ] || break
  done
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units)|ERROR|invariant failed' "$build/$t.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $build/findings/, logs in $build/*.log)" >&2
  exit 1
fi
