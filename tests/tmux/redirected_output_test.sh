#!/usr/bin/env bash
# Standard output redirected to a file while the keys come from the terminal: the answers are
# edited on the terminal, the file gets every line, and the break key still ends with *Break*.
source "$(dirname "$0")/lib.sh"
start_pane

type_text "stty -g > $WORK/before; $QUELB > $WORK/out; echo status=\$?; stty -g > $WORK/after"
keys Enter
wait_key_wait                     # the program has taken the terminal and waits for N
type_text "3"; keys Enter
expect_cursor "cursor after the first answer" "0,1"
type_text "1"; keys Left IC; type_text "x"; keys BSpace; keys Enter
expect_cursor "cursor after the second answer" "0,2"
type_text "12"; keys C-c
wait_for 'status=130$'
expect_row 1 "3"
expect_row 2 "1"
# The program's cursor stood after the 12 typed for B; the shell goes on from there.
expect_row 3 "12status=130"
expect_eq "stty settings after the end" "$(cat "$WORK/before")" "$(cat "$WORK/after")"
expected=$(printf 'N=? 3\r\nENTRE COM A ALTURA DE AGUA NO CANAL H EM (m)\r\nH=? 1\r\nENTRE COM O VALOR DA LARGURA DE FUNDO DO CANAL B EM (m)\r\nB=? *Break*' | od -c)
expect_eq "the file's last lines" "$expected" "$(tail -c 128 "$WORK/out" | od -c)"
finish
