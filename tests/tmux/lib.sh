# Helpers for the tests that run the program in a real terminal emulator.
# A test sources this file with the program's path as its first argument. Each test gets its own
# tmux server, an 80x25 pane running a plain shell with TERM=xterm-256color, and cleans up after
# itself.
#
# Every wait is for a state the test names (a row, the cursor, the terminal's modes, the program
# blocked in its key read) and lasts at most WAIT_SECONDS; a wait that runs out fails the test
# and shows what it saw last and the screen. No wait guesses that the program has finished from
# a screen that stopped changing.

set -u
QUELB=$(readlink -f "$1")
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }
[ -r /proc/self/status ] || { echo "SKIP: /proc/PID/status cannot be read"; exit 77; }

# The terminal type of the pane, and of the tmux server itself: the tests never inherit one.
export TERM=xterm-256color
# Long enough for a loaded machine; a wait that succeeds returns as soon as its state is there.
WAIT_SECONDS=${WAIT_SECONDS:-10}

WORK=$(mktemp -d /tmp/quelb-tmux-XXXXXX)
SOCKET="$WORK/socket"
FAILED=0

# The worked example: each prompt (without its "=?") and the answer typed for it.
EXAMPLE=(N 3 H 1 B 2 Z 1 "V( 1 )" 1 "V( 2 )" 1.5 "V( 3 )" 2 "Y( 1 )" 0 "Y( 2 )" .5 "Y( 3 )" 1)

tm() { tmux -S "$SOCKET" "$@"; }

cleanup() {
  tm kill-server 2>/dev/null
  # The pane's recorder may still be writing its last bytes when the server has gone.
  local _
  for _ in $(seq 1 100); do
    rm -rf "$WORK" 2>/dev/null && return
    sleep 0.05
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

# Starts an 80x25 pane with a plain shell whose prompt is "$ ", and records every byte the pane's
# programs write in $WORK/stream.
start_pane() {
  tm -f /dev/null new-session -d -s t -x 80 -y 25 \
    "env -i PATH=/usr/bin:/bin HOME=$WORK TERM=$TERM LANG=C.UTF-8 PS1='$ ' QUELB_PRINTER=${QUELB_PRINTER:-$WORK/no-printer} bash --norc --noprofile"
  tm set-option -g status off
  tm resize-window -t t -x 80 -y 25 2>/dev/null
  wait_for '^\$$' 1
  tm pipe-pane -t t -o "cat >> $WORK/stream"
}

screen() { tm capture-pane -p -t t; }
row() { screen | sed -n "$1p"; }
cursor() { tm display-message -p -t t '#{cursor_x},#{cursor_y}'; }
flags() { tm display-message -p -t t 'wrap=#{wrap_flag} cursor=#{cursor_flag} region=#{scroll_region_upper}-#{scroll_region_lower}'; }
# The keypad's modes: application cursor keys, then application keypad.
keypad() { tm display-message -p -t t 'keypad=#{keypad_cursor_flag}#{keypad_flag}'; }
keys() { tm send-keys -t t "$@"; }
type_text() { tm send-keys -t t -l "$1"; }

show_screen() {
  echo "  screen seen (cursor at $(cursor), $(flags)):"
  screen | cat -A | sed 's/^/  | /'
}

now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }

# await WHAT WANT COMMAND...: runs COMMAND until it prints WANT. When WAIT_SECONDS run out it
# reports WHAT with the last output and the screen, marks the test failed and returns 1.
await() {
  local what=$1 want=$2 got deadline
  shift 2
  deadline=$(($(now_us) + WAIT_SECONDS * 1000000))
  for (( ; ; )); do
    got=$("$@" 2>&1)
    [ "$got" = "$want" ] && return 0
    [ "$(now_us)" -lt "$deadline" ] || break
    sleep 0.02
  done
  echo "FAIL after ${WAIT_SECONDS} s: $what"
  echo "  expected [$want]"
  echo "       got [$got]"
  show_screen
  FAILED=1
  return 1
}

holds() { if "$@"; then echo yes; else echo no; fi; }

# wait_until WHAT COMMAND...: waits until COMMAND succeeds.
wait_until() {
  local what=$1
  shift
  await "$what" yes holds "$@"
}

# Waits until row $2 (or any row when $2 is empty) matches the extended regex $1.
wait_for() {
  local pattern=$1 line=${2:-}
  if [ -n "$line" ]; then
    wait_until "row $line matching /$pattern/" row_matches "$line" "$pattern"
  else
    wait_until "a row matching /$pattern/" screen_matches "$pattern"
  fi
}
row_matches() { row "$1" | grep -Eq -- "$2"; }
screen_matches() { screen | grep -Eq -- "$1"; }

# Row $1 reads exactly $2 (trailing blanks aside), now or within the wait.
expect_row() { await "row $1" "$2" row "$1"; }
expect_cursor() { await "$1" "$2" cursor; }
expect_flags() { await "$1" "$2" flags; }

expect_eq() {
  local what=$1 want=$2 got=$3
  if [ "$got" != "$want" ]; then
    echo "FAIL $what: expected [$want] got [$got]"
    FAILED=1
  fi
}

# The stream recorder writes behind the screen: wait until it holds $2 (a grep pattern).
expect_in_stream() {
  wait_until "$1" grep -q -- "$2" "$WORK/stream"
}

finish() {
  if [ "$FAILED" -ne 0 ]; then
    echo "--- screen at the end:"
    screen | sed 's/^/  | /'
    exit 1
  fi
  echo "ok"
  exit 0
}

# Answers prompts in order: for each pair PROMPT VALUE, waits until "PROMPT=?" stands alone on a
# row, then types VALUE and Enter.
answer() {
  local quoted
  while [ $# -ge 2 ]; do
    quoted=$(sed 's/[][().*^$?+{}|\\]/\\&/g' <<<"$1")
    wait_for "^$quoted=\\?\$" || return
    type_text "$2"
    keys Enter
    shift 2
  done
}

# What tmux shows, every row and the cursor, and the same for the bytes the pane's programs wrote
# replayed through libvterm (tests/support/vterm_replay, named by VTERM_REPLAY).
tmux_view() { screen; echo "cursor=$(cursor)"; }
vterm_view() { "$VTERM_REPLAY" "$(tm display-message -p -t t '#{pane_height}')" \
  "$(tm display-message -p -t t '#{pane_width}')" <"$WORK/stream"; }

# Two terminal models that take the program's sequences each in their own way agree on the
# screen: waits until libvterm, replaying the recorded bytes, shows what tmux shows now. Only
# while the program's screen stands still, and only when libvterm was there for the build.
expect_vterm_agrees() {
  if [ -z "${VTERM_REPLAY:-}" ]; then
    echo "note: no libvterm replayer, $1 not compared"
    return 0
  fi
  await "$1: libvterm shows what tmux shows" "$(tmux_view)" vterm_view
}

# The worked example's result and the print question at the foot of the output area.
expect_example_result() {
  wait_for '^DESEJA IMPRIMIR O RESULTADO \(S/N\)\?\?$' 24 || return
  expect_row 21 "     VEL MEDIA   ALFA    BETA"
  expect_row 22 "       (m/s)"
  expect_row 23 "        1.58     1.14    1.05"
  expect_cursor "cursor after the question" "36,23"
}

# The program started by the pane's shell (directly, or through a shell that exec'd it).
program_pid() {
  local shell
  shell=$(tm display-message -p -t t '#{pane_pid}')
  ps -o pid=,comm= --ppid "$shell" | awk '$2 == "quelb" { print $1; exit }'
}

# Bytes the program has read so far. While it runs it reads nothing but keys.
bytes_read() {
  local pid
  pid=$(program_pid)
  [ -n "$pid" ] && awk '/^rchar:/ { print $2 }' "/proc/$pid/io"
}

# Whether the program sleeps in its key read with no time limit: asleep in poll() and not woken
# once for longer than any pause it takes with a time limit (the wait for the rest of an Esc
# sequence is 50 ms). Every key so far is then taken and drawn (a byte in its queue would have
# woken it) and no Esc or cut sequence is held waiting for its pause. The same way as the C++
# tests' quelb_test::waits_for_key (tests/support/child_process.h), on every CPU: /proc's state
# letter, the kernel function it sleeps in (where the kernel names it) and its context switches.
sleep_state() {
  local stat wchan
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  wchan=$(cat "/proc/$1/wchan" 2>/dev/null)
  echo "${stat%% *} ${wchan:-0} $(grep ctxt_switches "/proc/$1/status" 2>/dev/null | tr -s ' \t\n' ' ')"
}
in_key_wait() {
  local pid before after
  pid=$(program_pid)
  [ -n "$pid" ] || return 1
  before=$(sleep_state "$pid") || return 1
  case $before in
    "S 0 "* | S\ *poll*) ;;
    *) return 1 ;;
  esac
  sleep 0.15
  after=$(sleep_state "$pid") || return 1
  [ "$after" = "$before" ]
}

# mark_read, then type, then wait_taken N: waits until the program has read N bytes since the mark
# and waits for the next key with no time limit.
mark_read() { READ_MARK=$(bytes_read); }
taken() {
  local now
  now=$(bytes_read)
  [ -n "$now" ] && [ "$now" -ge $((READ_MARK + $1)) ] && in_key_wait
}
wait_taken() { wait_until "the program to take $1 more key bytes and wait for the next key" taken "$1"; }
wait_key_wait() { wait_until "the program to wait for a key" in_key_wait; }

# Types each answer and Enter without looking at the screen, each once the one before is taken.
answer_blind() {
  local a
  for a in "$@"; do
    mark_read
    type_text "$a"
    keys Enter
    wait_taken $((${#a} + 1)) || return
  done
}

# The number of full repaints the program has sent (each starts by erasing the screen).
repaints() { grep -o $'\e\\[2J' "$WORK/stream" | wc -l; }

# Resizes the window to $1 x $2 and waits until the program has repainted for it.
resize_to() {
  local before
  before=$(repaints)
  tm resize-window -t t -x "$1" -y "$2"
  await "a repaint at $1x$2" $((before + 1)) repaints && wait_key_wait
}

# The pane's terminal settings, read from outside while a program runs in it.
pane_stty() { stty -g -F "$(tm display-message -p -t t '#{pane_tty}')"; }

# Clears the pane and types a command line that saves the terminal's settings before and after
# the command $1 and shows its exit status as "status-$2=N".
run_tagged() {
  type_text "clear; stty -g > $WORK/before-$2; $1; echo status-$2=\$?; stty -g > $WORK/after-$2"
  keys Enter
}

# Waits for the end of the run tagged $1 with exit status $2 (shown where the program left the
# cursor: after a signal that may be the middle of a row), then checks that the terminal is as
# it was found: the same settings, the modes of a plain shell, and a shell line that echoes and
# takes an edit.
expect_restored() {
  local tag=$1 status=$2
  wait_for "status-$tag=$status\$" || return
  wait_for '^\$$' || return
  wait_until "$tag: the settings saved after the run" test -s "$WORK/after-$tag" || return
  expect_eq "$tag: stty settings" "$(cat "$WORK/before-$tag")" "$(cat "$WORK/after-$tag")"
  expect_flags "$tag: terminal modes" "wrap=1 cursor=1 region=0-24"
  await "$tag: keypad modes" "keypad=00" keypad
  type_text "echo $tag-abc"
  keys BSpace
  type_text "d"
  keys Enter
  wait_for "^$tag-abd\$"
}
