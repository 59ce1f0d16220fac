#!/usr/bin/env bash
# The terminal changes size while an answer is being edited, and a terminal smaller than the
# program's 25x80 screen: the picture is drawn again, clipped, with nothing else on it, and the
# editing goes on with the value intact.
source "$(dirname "$0")/lib.sh"
start_pane

# Rows show nothing but text: an escape sequence the terminal did not take would leave its
# printable tail ("[?7l", "[1;24r", ...) on the screen.
expect_clean_screen() {
  if screen | grep -Eq '\[[0-9;?]*[A-Za-z]|[^ -~]'; then
    echo "$1: stray bytes on the screen"; screen | cat -A | sed 's/^/  | /'; FAILED=1
  fi
}

answer() { wait_for "$1" || return; type_text "$2"; keys Enter; }

type_text "$QUELB; echo status=\$?"; keys Enter
for a in 3 1 2 1; do answer '=\?$' "$a"; settle; done
answer '^V\( 1 \)=\?$' 1
wait_for '^V\( 2 \)=\?$' 17
# 1.5 typed in three parts, the terminal growing and then shrinking between them.
type_text "1"; settle
tm resize-window -t t -x 100 -y 30
wait_for '^PROGRAMA PARA O CALCULO' 1
settle
expect_row 17 "V( 2 )=? 1"
expect_eq "cursor after the resize" "10,16" "$(cursor)"
type_text "."; settle
tm resize-window -t t -x 50 -y 20
wait_for '^PROGRAMA PARA O CALCULO' 1
settle
expect_row 1 "PROGRAMA PARA O CALCULO DA VELOCIDADE MEDIA E DOS"   # 50 columns, the blank trimmed
expect_row 17 "V( 2 )=? 1."
expect_clean_screen "50x20"
type_text "5"; settle
tm resize-window -t t -x 80 -y 25
settle
expect_row 17 "V( 2 )=? 1.5"
expect_clean_screen "back at 80x25"
keys Enter
for a in 2 0 .5 1; do answer '=\?$' "$a"; settle; done
wait_for '^DESEJA IMPRIMIR O RESULTADO \(S/N\)\?\?$' 24
# The worked example's result: V(2) was read as 1.5.
expect_row 23 "        1.58     1.14    1.05"
type_text "N"; keys Enter
wait_for '^status=0$'

# The whole dialogue on terminals of 60x20 and 40x10. The screen shows a window of the
# program's rows, each cut at the terminal's last column, that always holds the cursor's row:
# rows 1 to 20 (or 10) at the start, and at the print question the rows that end with it.
for size in 60x20 40x10; do
  cols=${size%x*} rows=${size#*x}
  type_text "clear"; keys Enter
  wait_for '^\$$' 1
  tm resize-window -t t -x "$cols" -y "$rows"
  type_text "$QUELB; echo status-$size=\$?"; keys Enter
  wait_for '^PROGRAMA PARA' 1
  settle
  expect_row 1 "$(cut -c1-"$cols" <<<"PROGRAMA PARA O CALCULO DA VELOCIDADE MEDIA E DOS COEFICIENTES")"
  expect_row 7 "$(cut -c1-"$cols" <<<"ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE")"
  expect_row 8 "N=?"
  expect_eq "$size: scroll region" "region=0-$((rows - 1))" "$(flags | cut -d' ' -f3)"
  for a in 3 1 2 1 1 1.5 2 0 .5 1; do type_text "$a"; keys Enter; settle; done
  # The program's row 24 holds the print question, row 23 the result line.
  expect_row "$rows" "DESEJA IMPRIMIR O RESULTADO (S/N)??"
  expect_row "$((rows - 1))" "        1.58     1.14    1.05"
  expect_eq "$size: cursor at the question" "36,$((rows - 1))" "$(cursor)"
  [ "$rows" -ge 20 ] && expect_row 1 "H=? 1"
  expect_clean_screen "$size"
  type_text "N"; keys Enter
  wait_for "status-$size=0"   # written over the rest of a row the program left
  expect_eq "$size: modes after the end" "wrap=1 cursor=1 region=0-$((rows - 1))" "$(flags)"
done
finish
