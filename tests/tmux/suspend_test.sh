#!/usr/bin/env bash
# A stop from outside while an answer is half typed hands the terminal back as at an end; a
# continue takes it again, the screen comes back with the half-typed answer and its cursor,
# and the dialogue goes on to a normal end. Ctrl+Z typed is a key of the table, not a stop.
source "$(dirname "$0")/lib.sh"
start_pane

# The program of the current part, by the process id its starting shell left behind (in part 2
# it is not the pane shell's child).
PART=fg
program_pid() { cat "$WORK/pid-$PART" 2>/dev/null; }
stopped() { [ "$(ps -o stat= -p "$(program_pid)" | cut -c1)" = T ]; }

# Drawn again after a continue: the title, the prompt with the half-typed answer, the cursor
# after it, the program's modes, and the program waiting for the next key.
drawn_again() {
  wait_for "^N=\\? $2\$" 8 || return
  wait_key_wait || return
  expect_row 1 "PROGRAMA PARA O CALCULO DA VELOCIDADE MEDIA E DOS COEFICIENTES"
  expect_row 7 "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE"
  expect_cursor "$1: cursor after the half-typed answer" "$3,7"
  expect_flags "$1: terminal modes when taken again" "wrap=0 cursor=1 region=0-23"
  await "$1: keypad transmit mode when taken again" "keypad=11" keypad
  [ "$(pane_stty)" != "$(cat "$WORK/before-$PART")" ] || { echo "FAIL $1: settings not taken again"; FAILED=1; }
}

# 1. The shell's own job control: a stop gives the terminal to the shell, fg gives it back.
type_text "clear; stty -g > $WORK/before-fg; sh -c 'echo \$\$ > $WORK/pid-fg; exec $QUELB'"
keys Enter
wait_for '^N=\?$' 8
type_text "3x"; keys Left
keys C-z   # the character 26, shown as its glyph: the table makes Ctrl+Z a character key
wait_for '^N=\? 3→$' 8
keys BSpace BSpace; type_text " 3"; keys Left   # half typed: " 3", the cursor on the 3
wait_for '^N=\?  3$' 8 && wait_key_wait
for round in 1 2; do
  kill -TSTP "$(program_pid)"
  wait_for '^\[1\]\+ +Stopped' && wait_for '^\$ ?$'
  # The shell sets its own line modes; the screen's modes are the program's to undo.
  expect_flags "stop $round: terminal modes while stopped" "wrap=1 cursor=1 region=0-24"
  await "stop $round: keypad modes while stopped" "keypad=00" keypad
  type_text "fg; echo status-fg=\$?; stty -g > $WORK/after-fg"; keys Enter
  drawn_again "fg $round" " 3" 5
done
keys C-c
wait_for '^Hit any key to return to system$' && wait_key_wait && keys x
expect_restored fg 130

# 2. Stopped with nobody taking the terminal over (the program's parent has no job control):
# the settings as found, exactly, for as long as it is stopped; SIGCONT from outside.
PART=cont
cat > "$WORK/run.sh" <<SCRIPT
sh -c 'echo \$\$ > $WORK/pid-cont; exec $QUELB'
echo status-cont=\$?
stty -g > $WORK/after-cont
SCRIPT
type_text "clear; stty -g > $WORK/before-cont; sh $WORK/run.sh"; keys Enter
wait_for '^N=\?$' 8
type_text "3"; keys Home
wait_for '^N=\? 3$' 8 && wait_key_wait
kill -TSTP "$(program_pid)"
wait_until "the program stopped" stopped
await "stopped: stty settings" "$(cat "$WORK/before-cont")" pane_stty
expect_flags "stopped: terminal modes" "wrap=1 cursor=1 region=0-24"
await "stopped: keypad modes" "keypad=00" keypad
kill -CONT "$(program_pid)"
drawn_again "continued" 3 4
keys End Enter                                          # N = 3
answer "${EXAMPLE[@]:2}"
expect_example_result
type_text "N"; keys Enter
expect_restored cont 0
# Each of the three stops and the two ends gave the terminal its entry's cursor shape back (tmux
# does not report the shape in effect).
expect_eq "cursor shapes handed back" 5 "$(grep -o $'\e\\[2 q' "$WORK/stream" | wc -l)"
finish
