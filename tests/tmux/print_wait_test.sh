#!/usr/bin/env bash
# Printing on a scheduler that takes the connection and never answers (a socket nobody
# accepts on): the typed answer is on the screen while the run waits, Ctrl+C ends the wait at
# once with *Break* and 130, and a run left alone ends at the wait's limit with its report and,
# once the terminal is handed back, the line that says why. Each run leaves the terminal as found.
source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }

python3 - "$WORK/cups.sock" <<'PY' &
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1])
s.listen(16)
time.sleep(120)
PY
SCHEDULER=$!
wait_until "the silent scheduler's socket" test -S "$WORK/cups.sock" || finish
start_pane

printing() { echo "CUPS_SERVER=$WORK/cups.sock QUELB_PRINTER=cups:Office QUELB_CUPS_TIMEOUT=$1 $QUELB"; }
print_and_wait() {
  answer "${EXAMPLE[@]}"
  expect_example_result
  type_text "S"; keys Enter
  # The answer and its line end (which scrolls the question up a row) are shown before the
  # job starts, not once it is over.
  wait_for '^DESEJA IMPRIMIR O RESULTADO \(S/N\)\?\? S$' 23
}

# The break key during the wait: no limit comes near.
run_tagged "$(printing 600)" break
print_and_wait
keys C-c
wait_for '^\*Break\*$' && wait_for '^Hit any key to return to system$' && wait_key_wait && keys x
expect_restored break 130

# Left alone, the run ends at the limit: Device unavailable, then the reason on standard error.
run_tagged "$(printing 1)" limit
print_and_wait
wait_for '^Device unavailable in module QUELB    at address ' && wait_for '^Hit any key to return to system$' && wait_key_wait && keys x
wait_for '^quelb: printer cups:Office: the scheduler did not answer within 1 s$'
expect_restored limit 68

kill "$SCHEDULER" 2>/dev/null
finish
