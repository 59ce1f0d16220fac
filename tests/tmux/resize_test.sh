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

region() { flags | cut -d' ' -f3; }

type_text "$QUELB; echo status=\$?"; keys Enter
answer "${EXAMPLE[@]:0:10}"
wait_for '^V\( 2 \)=\?$' 17
# 1.5 typed in three parts, the terminal growing and then shrinking between them. Each part is
# on the screen before the resize, and each resize is awaited as the repaint it causes.
type_text "1"; expect_row 17 "V( 2 )=? 1"
resize_to 100 30
wait_for '^PROGRAMA PARA O CALCULO' 1
expect_row 17 "V( 2 )=? 1"
expect_cursor "cursor after the resize" "10,16"
type_text "."; expect_row 17 "V( 2 )=? 1."
resize_to 50 20
expect_row 1 "PROGRAMA PARA O CALCULO DA VELOCIDADE MEDIA E DOS"   # 50 columns, the blank trimmed
expect_row 17 "V( 2 )=? 1."
expect_clean_screen "50x20"
type_text "5"; expect_row 17 "V( 2 )=? 1.5"
resize_to 80 25
expect_row 17 "V( 2 )=? 1.5"
expect_clean_screen "back at 80x25"
keys Enter
answer "${EXAMPLE[@]:12}"
# The worked example's result: V(2) was read as 1.5.
expect_example_result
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
  expect_row 1 "$(cut -c1-"$cols" <<<"PROGRAMA PARA O CALCULO DA VELOCIDADE MEDIA E DOS COEFICIENTES")"
  expect_row 7 "$(cut -c1-"$cols" <<<"ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE")"
  expect_row 8 "N=?"
  await "$size: scroll region" "region=0-$((rows - 1))" region
  # Each answer is typed once the program has taken the one before and waits for the next key.
  wait_key_wait
  answer_blind 3 1 2 1 1 1.5 2 0 .5 1
  # The window ends at the cursor's row: the program's row 24 holds the print question, row 23
  # the result line.
  expect_row "$rows" "DESEJA IMPRIMIR O RESULTADO (S/N)??"
  expect_row "$((rows - 1))" "        1.58     1.14    1.05"
  expect_cursor "$size: cursor at the question" "36,$((rows - 1))"
  [ "$rows" -ge 20 ] && expect_row 1 "H=? 1"
  expect_clean_screen "$size"
  type_text "N"; keys Enter
  wait_for "status-$size=0"   # written over the rest of a row the program left
  expect_flags "$size: modes after the end" "wrap=1 cursor=1 region=0-$((rows - 1))"
done
finish
