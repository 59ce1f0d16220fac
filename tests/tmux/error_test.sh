#!/usr/bin/env bash
# An error on the console: the report, an empty line, "Hit any key to return to system", a wait
# for one key typed after the pause, and a sane terminal afterwards.
source "$(dirname "$0")/lib.sh"
start_pane

type_text "stty -g > $WORK/before; $QUELB; echo status=\$?; stty -g > $WORK/after"
keys Enter
# One point: VM = 0, and ALFA divides zero by zero.
answer N 1 H 1 B 2 Z 1 "V( 1 )" 1
wait_for '^Y\( 1 \)=\?$'
mark_read
type_text "0"; keys Enter
# A key typed during the pause is discarded; the program still waits. Once the pause is over
# the program has read the key (to discard it) and sleeps in its key read: had the key ended the
# wait instead, it would not wait again.
wait_for '^Hit any key to return to system$'
keys x
wait_taken 3 || echo "a key typed during the pause ended the wait"
screen | grep -q '^status=' && { echo "a key typed during the pause ended the wait"; FAILED=1; }
expect_vterm_agrees "at the key wait after the report"
screen > "$WORK/shown"
grep -Eq '^Overflow in module QUELB    at address [0-9A-F]{4}:[0-9A-F]{4}$' "$WORK/shown" ||
  { echo "no report line"; FAILED=1; }
report_row=$(grep -n '^Overflow in module' "$WORK/shown" | cut -d: -f1)
expect_row $((report_row + 1)) ""
expect_row $((report_row + 2)) "Hit any key to return to system"
keys y
wait_for '^status=6$'
wait_for '^\$$'
expect_eq "stty settings after the end" "$(cat "$WORK/before")" "$(cat "$WORK/after")"
expect_flags "terminal modes after the end" "wrap=1 cursor=1 region=0-24"
type_text "echo ok"; keys Enter
wait_for '^ok$'
finish
