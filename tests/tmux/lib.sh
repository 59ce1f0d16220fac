# Helpers for the tests that run the program in a real terminal emulator.
# A test sources this file with the program's path as its first argument. Each test gets its own
# tmux server, an 80x25 pane running a plain shell, and cleans up after itself.

set -u
QUELB=$(readlink -f "$1")
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }

WORK=$(mktemp -d /tmp/quelb-tmux-XXXXXX)
SOCKET="$WORK/socket"
FAILED=0

tm() { tmux -S "$SOCKET" "$@"; }

cleanup() {
  tm kill-server 2>/dev/null
  # The pane's recorder may still be writing its last bytes when the server has gone.
  rm -rf "$WORK" 2>/dev/null || { sleep 0.3; rm -rf "$WORK"; }
}
trap cleanup EXIT

# Starts an 80x25 pane with a plain shell whose prompt is "$ ", and records every byte the pane's
# programs write in $WORK/stream.
start_pane() {
  tm -f /dev/null new-session -d -s t -x 80 -y 25 \
    "env -i PATH=/usr/bin:/bin HOME=$WORK TERM=xterm-256color LANG=C.UTF-8 PS1='$ ' QUELB_PRINTER=${QUELB_PRINTER:-$WORK/no-printer} bash --norc --noprofile"
  tm set-option -g status off
  tm resize-window -t t -x 80 -y 25 2>/dev/null
  wait_for '^\$$' 1
  tm pipe-pane -t t -o "cat >> $WORK/stream"
}

screen() { tm capture-pane -p -t t; }
row() { screen | sed -n "$1p"; }
cursor() { tm display-message -p -t t '#{cursor_x},#{cursor_y}'; }
flags() { tm display-message -p -t t 'wrap=#{wrap_flag} cursor=#{cursor_flag} region=#{scroll_region_upper}-#{scroll_region_lower}'; }
keys() { tm send-keys -t t "$@"; }
type_text() { tm send-keys -t t -l "$1"; }

# Waits until row $2 (or any row when $2 is empty) matches the extended regex $1.
wait_for() {
  local pattern=$1 line=${2:-}
  for _ in $(seq 1 200); do
    if [ -n "$line" ]; then
      row "$line" | grep -Eq -- "$pattern" && return 0
    else
      screen | grep -Eq -- "$pattern" && return 0
    fi
    sleep 0.05
  done
  echo "timed out waiting for /$pattern/ ${line:+on row $line}"
  screen | cat -A | sed 's/^/  | /'
  FAILED=1
  return 1
}

# Waits until the program has drawn everything and is waiting for a key: the screen stays the
# same for a short while.
settle() {
  local before now
  before=$(screen)
  for _ in $(seq 1 40); do
    sleep 0.05
    now=$(screen)
    [ "$now" = "$before" ] && return 0
    before=$now
  done
}

expect_row() {
  local line=$1 want=$2 got
  got=$(row "$line")
  if [ "$got" != "$want" ]; then
    echo "row $line: expected [$want]"
    echo "row $line:      got [$got]"
    FAILED=1
  fi
}

expect_eq() {
  local what=$1 want=$2 got=$3
  if [ "$got" != "$want" ]; then
    echo "$what: expected [$want] got [$got]"
    FAILED=1
  fi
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
  for _ in $(seq 1 40); do [ -s "$WORK/after-$tag" ] && break; sleep 0.05; done
  expect_eq "$tag: stty settings" "$(cat "$WORK/before-$tag")" "$(cat "$WORK/after-$tag")"
  expect_eq "$tag: terminal modes" "wrap=1 cursor=1 region=0-24" "$(flags)"
  type_text "echo $tag-abc"; keys BSpace; type_text "d"; keys Enter
  wait_for "^$tag-abd\$"
}
