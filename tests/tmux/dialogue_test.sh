#!/usr/bin/env bash
# The whole dialogue typed with edits in a real terminal: rows, cursor, function-key row, and a
# terminal that works as before once the program has ended.
source "$(dirname "$0")/lib.sh"
start_pane

type_text "stty -g > $WORK/before; $QUELB; echo status=\$?; stty -g > $WORK/after"
keys Enter
wait_for '^N=\?$' 8
expect_row 1 "PROGRAMA PARA O CALCULO DA VELOCIDADE MEDIA E DOS COEFICIENTES"
expect_row 4 "ESCOAMENTO BIDIMENSIONAL"
expect_row 7 "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE"
expect_cursor "cursor at the N prompt" "4,7"

# Each answer is typed with edits that leave the value of the worked example. Where an edit is
# checked, the row before it is awaited first, so that the check cannot pass on a state from
# before the edit.
type_text "34"; expect_row 8 "N=? 34"; keys BSpace
expect_row 8 "N=? 3"
expect_cursor "cursor after Backspace" "5,7"
keys Enter                                            # N = 3
wait_for '^H=\?$' 10
type_text "x1"; keys Home DC; keys Enter             # H = 1 (Delete under the cursor)
wait_for '^B=\?$' 12
type_text "9"; expect_row 12 "B=? 9"
keys Escape; expect_row 12 "B=?"      # a lone Esc, told from a sequence by the pause after it
type_text "2"; keys Enter                            # B = 2 (Esc erased the line)
wait_for '^Z=\?$' 14
type_text "1"; keys Tab; keys Enter                   # Z = 1 with 7 blanks after it
wait_for '^V\( 1 \)=\?$' 16
type_text "1"; keys Enter
wait_for '^V\( 2 \)=\?$' 17
type_text "15"; keys Left IC; type_text "."         # insert mode: 1.5
expect_row 17 "V( 2 )=? 1.5"
expect_cursor "cursor after the inserted point" "11,16"
keys Enter
wait_for '^V\( 3 \)=\?$' 18
type_text "2"; keys Enter
wait_for '^Y\( 1 \)=\?$' 20
type_text "0"; keys Enter
wait_for '^Y\( 2 \)=\?$' 21
type_text "5"; keys Home IC; type_text "."; keys End; keys Enter   # .5
wait_for '^Y\( 3 \)=\?$' 22
type_text "1 x"; expect_row 22 "Y( 3 )=? 1 x"
keys C-Left C-End                                    # Ctrl+Left to the word, erase to the end
expect_row 22 "Y( 3 )=? 1"
keys C-Right; keys Enter

expect_example_result
expect_row 2 "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE"
expect_row 3 "N=? 3"
expect_row 9 "Z=? 1"
expect_flags "terminal modes while running" "wrap=0 cursor=1 region=0-23"
await "keypad transmit mode while running" "keypad=11" keypad

expect_vterm_agrees "at the print question"

keys C-t
expect_row 25 "1       2       3       4       5       6       7       8       9       10"
expect_vterm_agrees "with the function-key row"
keys C-t
expect_row 25 ""

type_text "N"; keys Enter
wait_for '^status=0$'
wait_for '^\$$'
expect_flags "terminal modes after the end" "wrap=1 cursor=1 region=0-24"
await "keypad modes after the end" "keypad=00" keypad
expect_eq "stty settings after the end" "$(cat "$WORK/before")" "$(cat "$WORK/after")"
# The insert-mode cursor is a block, the overwrite cursor an underline (steady or blinking).
expect_in_stream "a block cursor sent" $'\e\\[[12] q'
expect_in_stream "an underline cursor sent" $'\e\\[[34] q'

# The shell echoes and edits lines again.
type_text "echo abc"; keys BSpace; type_text "d"; keys Enter
wait_for '^abd$'
finish
