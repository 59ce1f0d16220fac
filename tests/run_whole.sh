#!/usr/bin/env bash
# run_whole.sh [EMULATOR WORDS...] PROGRAM: runs a GoogleTest program whole, as one process,
# its tests in random order, as a developer would run it by hand: from its own build folder,
# standard input /dev/null, in a session of its own (no terminal), TERM unset.
set -u
program=${!#}
cd "$(dirname "$program")" || exit 1
exec env -u TERM setsid -w "$@" --gtest_shuffle </dev/null
