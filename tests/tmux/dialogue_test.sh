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
expect_eq "cursor at the N prompt" "4,7" "$(cursor)"

# Each answer is typed with edits that leave the value of the worked example.
type_text "34"; keys BSpace; settle
expect_eq "cursor after Backspace" "5,7" "$(cursor)"
keys Enter                                            # N = 3
wait_for '^H=\?$' 10
type_text "x1"; keys Home DC; keys Enter             # H = 1 (Delete under the cursor)
wait_for '^B=\?$' 12
type_text "9"; keys Escape; sleep 0.2   # a lone Esc is told from a sequence by a pause
type_text "2"; keys Enter                            # B = 2 (Esc erased the line)
wait_for '^Z=\?$' 14
type_text "1"; keys Tab; keys Enter                   # Z = 1 with 7 blanks after it
wait_for '^V\( 1 \)=\?$' 16
type_text "1"; keys Enter
wait_for '^V\( 2 \)=\?$' 17
type_text "15"; keys Left IC; type_text "."; settle   # insert mode: 1.5
expect_row 17 "V( 2 )=? 1.5"
expect_eq "cursor after the inserted point" "11,16" "$(cursor)"
keys Enter
wait_for '^V\( 3 \)=\?$' 18
type_text "2"; keys Enter
wait_for '^Y\( 1 \)=\?$' 20
type_text "0"; keys Enter
wait_for '^Y\( 2 \)=\?$' 21
type_text "5"; keys Home IC; type_text "."; keys End; keys Enter   # .5
wait_for '^Y\( 3 \)=\?$' 22
type_text "1 x"; keys C-Left C-End; settle            # Ctrl+Left to the word, erase to the end
expect_row 22 "Y( 3 )=? 1"
keys C-Right; keys Enter

wait_for '^DESEJA IMPRIMIR O RESULTADO \(S/N\)\?\?$' 24
expect_row 2 "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE"
expect_row 3 "N=? 3"
expect_row 9 "Z=? 1"
expect_row 21 "     VEL MEDIA   ALFA    BETA"
expect_row 22 "       (m/s)"
expect_row 23 "        1.58     1.14    1.05"
expect_eq "cursor after the question" "36,23" "$(cursor)"
expect_eq "terminal modes while running" "wrap=0 cursor=1 region=0-23" "$(flags)"

keys C-t; settle
expect_row 25 "1       2       3       4       5       6       7       8       9       10"
keys C-t; settle
expect_row 25 ""

type_text "N"; keys Enter
wait_for '^status=0$'
wait_for '^\$$'
expect_eq "terminal modes after the end" "wrap=1 cursor=1 region=0-24" "$(flags)"
expect_eq "stty settings after the end" "$(cat "$WORK/before")" "$(cat "$WORK/after")"
# The insert-mode cursor is a block, the overwrite cursor an underline (steady or blinking).
grep -q $'\e\\[[12] q' "$WORK/stream" || { echo "no block cursor sent"; FAILED=1; }
grep -q $'\e\\[[34] q' "$WORK/stream" || { echo "no underline cursor sent"; FAILED=1; }

# The shell echoes and edits lines again.
type_text "echo abc"; keys BSpace; type_text "d"; keys Enter
wait_for '^abd$'
finish
