#!/usr/bin/env bash
# Every way the program can end hands the terminal back as it was found: the break key, the end
# of redirected input, the terminating signals, and a crash. Each run is checked for its exit
# status, the terminal's settings, the pane's modes and a shell that works afterwards.
source "$(dirname "$0")/lib.sh"
start_pane
type_text "ulimit -c 0"; keys Enter    # a crash leaves no core file behind

# The program started through a shell that leaves its process id in $WORK/pid-TAG.
with_pid() { echo "sh -c 'echo \$\$ > $WORK/pid-$1; exec $QUELB'"; }

# The terminal is in the program's modes while it waits for the first answer.
expect_taken() {
  wait_for '^N=\?$' 8 || return
  expect_flags "$1: terminal modes while running" "wrap=0 cursor=1 region=0-23"
  [ "$(pane_stty)" != "$(cat "$WORK/before-$1")" ] || { echo "$1: settings unchanged while running"; FAILED=1; }
}

# Ctrl+C with the keyboard raw is a key: the break.
run_tagged "$QUELB" break
expect_taken break
type_text "12"; keys C-c
# The key that ends the wait is typed once the pause after the report is over.
wait_for '^Hit any key to return to system$' && wait_key_wait && keys x
expect_restored break 130

# Input from a file that ends before the dialogue does, the screen on the terminal.
printf '3\n1\n' > "$WORK/answers"
run_tagged "$QUELB < $WORK/answers" eof
wait_for '^Input past end of file in module QUELB'
expect_restored eof 62

# Signals from outside while the keyboard is raw: 128 + the signal number.
for case in TERM:143 HUP:129 SEGV:139; do
  sig=${case%:*} status=${case#*:}
  run_tagged "$(with_pid "$sig")" "$sig"
  expect_taken "$sig"
  type_text "1"
  expect_row 8 "N=? 1"
  kill "-$sig" "$(cat "$WORK/pid-$sig")"
  expect_restored "$sig" "$status"
done

# With the keys from a FIFO the terminal keeps its signal keys: Ctrl+C is SIGINT, Ctrl+\ SIGQUIT.
# The FIFO is held open from here, so that the signal reaches the program alone.
mkfifo "$WORK/keys"
exec 3<>"$WORK/keys"
for case in INT:C-c:130 QUIT:'C-\':131; do
  IFS=: read -r sig key status <<<"$case"
  run_tagged "$QUELB < $WORK/keys" "$sig"
  expect_taken "$sig"
  keys "$key"
  expect_restored "$sig" "$status"
done
exec 3>&-
# Each of the seven runs set the overwrite cursor and gave the terminal its entry's shape back
# (tmux does not report the shape in effect).
shapes_handed_back() { grep -o $'\e\\[2 q' "$WORK/stream" | wc -l; }
await "cursor shapes handed back" 7 shapes_handed_back
finish
