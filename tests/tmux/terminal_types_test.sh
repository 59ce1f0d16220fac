#!/usr/bin/env bash
# The dialogue with the sequences of other terminal types' terminfo entries, in tmux: the screen
# is the same (ansi, without a scroll region, redraws its rows instead of scrolling them),
# editing keys arrive in keypad transmit mode where the entry has it, and the terminal is
# handed back with the keypad and the other modes as found.
source "$(dirname "$0")/lib.sh"
start_pane

for term in xterm-256color vt100 vt220 screen tmux-256color st-256color linux rxvt-unicode ansi; do
  if ! infocmp "$term" >/dev/null 2>&1; then echo "no terminfo entry for $term: left out"; continue; fi
  type_text "clear; TERM=$term $QUELB; echo status-$term=\$?"; keys Enter
  wait_for '^N=\?$' 8 || continue
  # The entry's smkx, or none (vt220, linux): both leave the keys decoded.
  case $term in vt220|linux|ansi) want=keypad=00 ;; rxvt-unicode) want=keypad=01 ;; *) want=keypad=11 ;; esac
  await "$term: keypad while running" "$want" keypad
  type_text "35"; keys Left Left DC   # Delete under the cursor: 5
  expect_row 8 "N=? 5"
  keys Home; type_text "3"; keys End  # overwritten: 3
  expect_row 8 "N=? 3"
  wait_key_wait
  mark_read
  keys Enter
  wait_taken 1
  answer_blind 1 2 1 1 1.5 2 0 .5 1
  wait_for '^DESEJA IMPRIMIR O RESULTADO \(S/N\)\?\?$' 24
  expect_row 3 "N=? 3"
  expect_row 23 "        1.58     1.14    1.05"
  expect_cursor "$term: cursor after the question" "36,23"
  type_text "N"; keys Enter
  wait_for "^status-$term=0\$"
  expect_flags "$term: modes after the end" "wrap=1 cursor=1 region=0-24"
  await "$term: keypad after the end" "keypad=00" keypad
done
finish
