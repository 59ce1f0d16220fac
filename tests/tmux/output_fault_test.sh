#!/usr/bin/env bash
# A redirected standard output that fails ends the run and hands the terminal back, the screen
# having been drawn on the terminal the keys come from: a full device with its one line on
# standard error and status 61, a reader that has gone quietly with 141.
source "$(dirname "$0")/lib.sh"
start_pane

# The title waits in the buffer until the first key wait, whose flush fails.
run_tagged "$QUELB > /dev/full" full
expect_restored full 61
wait_for '^quelb: standard output: No space left on device$'

# The first flush reaches head, which leaves after 10 bytes; the next one, after the first
# answer, finds no reader.
run_tagged "set -o pipefail; $QUELB | head -c 10 > /dev/null" gone
# The dialogue goes to the pipe; the terminal shows the cleared screen in the program's modes.
expect_flags "gone: terminal modes while running" "wrap=0 cursor=1 region=0-23"
type_text "3"; keys Enter
expect_restored gone 141
expect_eq "nothing on standard error when the reader has gone" 0 \
  "$(screen | grep -c 'standard output')"
finish
