#!/usr/bin/env bash
# The worked example in a real terminal, printed on a pseudo-terminal standing for the printer.
source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }

# A pseudo-terminal whose master side copies everything to $WORK/printed.
python3 - "$WORK" <<'PY' &
import os, sys, pty, select, time
work = sys.argv[1]
master, slave = pty.openpty()
with open(os.path.join(work, "printer"), "w") as f:
    f.write(os.ttyname(slave))
out = open(os.path.join(work, "printed"), "wb")
deadline = time.time() + 60
while time.time() < deadline and not os.path.exists(os.path.join(work, "stop")):
    r, _, _ = select.select([master], [], [], 0.1)
    if r:
        out.write(os.read(master, 4096)); out.flush()
while select.select([master], [], [], 0)[0]:   # what is left when told to stop
    out.write(os.read(master, 4096)); out.flush()
PY
wait_until "the printer's pseudo-terminal" test -s "$WORK/printer" || finish
QUELB_PRINTER=$(cat "$WORK/printer")
start_pane

type_text "$QUELB; echo status=\$?"
keys Enter
answer "${EXAMPLE[@]}"
expect_example_result
expect_vterm_agrees "at the print question"
type_text "S"; keys Enter
wait_for '^status=0$'
# The copier reads the printer's bytes behind the program.
expected=$(printf '     VEL MEDIA   ALFA    BETA\r\n       (m/s)\r\n        1.58     1.14    1.05  \r\n' | od -c)
printed() { od -c < "$WORK/printed"; }
await "printed bytes" "$expected" printed
touch "$WORK/stop"; wait
expect_eq "printed bytes, and nothing after them" "$expected" "$(printed)"
finish
