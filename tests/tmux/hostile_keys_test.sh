#!/usr/bin/env bash
# Hostile bytes typed on the terminal: control codes, NUL, invalid UTF-8, C1 controls, an
# overlong line, lone and cut escape sequences. None of them reaches the terminal as a control
# byte: everything the program writes is its own sequences and printable glyphs. The dialogue
# then goes on to the worked example's result.
source "$(dirname "$0")/lib.sh"
start_pane

# The markers are printed by the shell, so the recorded command line cannot contain them.
type_text "echo M\$((6*7))K; $QUELB; echo E\$((5*5))Z status=\$?"; keys Enter
wait_for '^N=\?$' 8

# Every C0 code but Ctrl+C (break), Enter, Esc and Ctrl+T (the function-key row), then DEL,
# invalid and overlong UTF-8, a surrogate, a code beyond U+10FFFF, C1 CSI encoded and bare.
hostile="00 01 02 04 05 06 07 08 09 0a 0b 0c 0e 0f 10 11 12 13 15 16 17 18 19 1a 1c 1d 1e 1f 7f"
hostile+=" c3 28 ff fe c0 af ed a0 80 f4 90 80 80 80 bf c2 9b 9b 5b 33 31 6d"
mark_read
for byte in $hostile; do keys -H "$byte"; done
type_text "$(printf 'x%.0s' $(seq 1 300))"
wait_taken $(($(wc -w <<<"$hostile") + 300))
keys Enter
wait_for '^Redo from start$'
wait_for '^N=\?$'

# Sequences cut short, each followed by the pause that ends a sequence (the program has taken it
# and waits with no time limit again), then Esc erases the line.
for seq in "1b 5b" "1b 5b 31 3b" "1b 4f" "1b 5b 3f 32 35" "1b"; do
  mark_read; keys -H $seq; wait_taken "$(wc -w <<<"$seq")"
done
mark_read; keys Escape; wait_taken 1
type_text "3"; keys Enter
answer "${EXAMPLE[@]:2}"
expect_example_result
expect_vterm_agrees "at the print question after the hostile keys"
type_text "N"; keys Enter
wait_for '^E25Z status=0$'
expect_in_stream "the end marker recorded" E25Z

# What the program wrote, between the two markers, with its own sequences (the drawing, the
# queries of the start, the keypad's and the key form's modes) and CR, LF, BS, BEL taken out, must be UTF-8
# text with no control character left.
perl -e '
  local $/; my $s = <STDIN>;
  $s =~ /M42K\r\n(.*)E25Z/s or do { print "markers not found\n"; exit 1 };
  $s = $1;
  $s =~ s/\eP\$q q\e\\//g;
  $s =~ s/\e\[(?:m|\?7[lh]|1;\d+r|r|H|2J|K|\d+(?:;\d+)?H|\d*[ABCDG]|\?25[lh]|[0-6] q|\?[024]c|\?u|c|\?4m|>1u|<u|>4;2m|>4m|\?1[hl])//g;
  $s =~ s/\e[=>]//g;
  $s =~ s/[\r\n\x08\x07]//g;
  utf8::decode($s) or do { print "not UTF-8\n"; exit 1 };
  if ($s =~ /([\x00-\x1f\x7f-\x9f])/) {
    printf "control character U+%04X reached the terminal near: %s\n", ord($1),
      join(" ", map { sprintf "%02x", ord } split //, substr($s, $-[0] - 10 < 0 ? 0 : $-[0] - 10, 20));
    exit 1;
  }' < "$WORK/stream" || FAILED=1
finish
