#!/usr/bin/env bash
# Terminals shorter than the program's 25 rows: the rows shown always hold the cursor's row, so
# the results and the print question are seen at 80x20, and Ctrl+T's function-key row takes the
# last row at 80x24.
source "$(dirname "$0")/lib.sh"
start_pane

# Waits until the pane's terminal holds $1 bytes of typed input not yet read, so that keys are
# known to be typed ahead before the program starts.
cat > "$WORK/typed_ahead.py" <<'PY'
import fcntl, sys, termios, array, time
want = int(sys.argv[1])
for _ in range(400):
    n = array.array('i', [0])
    fcntl.ioctl(0, termios.FIONREAD, n)
    if n[0] >= want:
        sys.exit(0)
    time.sleep(0.025)
sys.exit(1)
PY

# 80x20, the whole worked example typed before the program starts.
tm resize-window -t t -x 80 -y 20
answers=$'3\r1\r2\r1\r1\r1.5\r2\r0\r.5\r1\r'
type_text "clear; stty -echo -icanon -icrnl; echo typing; python3 $WORK/typed_ahead.py ${#answers} && TERM=xterm-256color $QUELB; stty sane; echo status=\$?"
keys Enter
wait_for '^typing$'   # the terminal takes the keys as they are, unread and unechoed
type_text "$answers"
wait_for '^DESEJA IMPRIMIR O RESULTADO \(S/N\)\?\?$' 20
wait_key_wait
# The program's rows 5 to 24: the window ends at the cursor's row.
expected=(
  "H=? 1"
  "ENTRE COM O VALOR DA LARGURA DE FUNDO DO CANAL B EM (m)"
  "B=? 2"
  "ENTRE COM O VALOR DA INCLINACAO DO TALUDE Z (HORIZONTAL), 1V:ZH"
  "Z=? 1"
  "ENTRE COM OS VALORES DAS VELOCIDADES V EM (m/s)"
  "V( 1 )=? 1"
  "V( 2 )=? 1.5"
  "V( 3 )=? 2"
  "ENTRE COM OS VALORES CORRESPONDENTES DAS ALTURAS Y EM (m)"
  "Y( 1 )=? 0"
  "Y( 2 )=? .5"
  "Y( 3 )=? 1"
  ""
  ""
  ""
  "     VEL MEDIA   ALFA    BETA"
  "       (m/s)"
  "        1.58     1.14    1.05"
  "DESEJA IMPRIMIR O RESULTADO (S/N)??"
)
for i in "${!expected[@]}"; do expect_row $((i + 1)) "${expected[$i]}"; done
expect_cursor "80x20: cursor after the question" "36,19"
expect_flags "80x20: modes" "wrap=0 cursor=1 region=0-19"
type_text "N"; keys Enter
wait_for '^status=0$'

# 80x24: Ctrl+T puts the function-key row on the last row, rows 1-23 above it.
labels="1       2       3       4       5       6       7       8       9       10"
type_text "clear"; keys Enter
wait_for '^\$$' 1
tm resize-window -t t -x 80 -y 24
type_text "TERM=xterm-256color $QUELB; echo status=\$?"; keys Enter
wait_for '^N=\?$' 8
wait_key_wait
answer_blind 3 1 2 1 1 1.5 2 0 .5
wait_for '^Y\( 3 \)=\?$' 22
keys C-t
expect_row 24 "$labels"
expect_row 1 "PROGRAMA PARA O CALCULO DA VELOCIDADE MEDIA E DOS COEFICIENTES"
expect_row 8 "N=? 3"
expect_row 22 "Y( 3 )=?"
expect_row 23 ""
expect_cursor "80x24 with the function-key row: cursor" "9,21"
expect_flags "80x24 with the function-key row: modes" "wrap=0 cursor=1 region=0-22"
# The results scroll the output area: rows 2-24 above the function-key row.
type_text "1"; keys Enter
wait_for '^DESEJA IMPRIMIR O RESULTADO \(S/N\)\?\?$' 23
expect_row 24 "$labels"
expect_row 22 "        1.58     1.14    1.05"
expect_row 1 "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE"
# Ctrl+T again: rows 1-24 without it.
keys C-t
expect_row 24 "DESEJA IMPRIMIR O RESULTADO (S/N)??"
expect_row 1 ""
expect_row 2 "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE"
expect_flags "80x24 without it: modes" "wrap=0 cursor=1 region=0-23"
type_text "N"; keys Enter
wait_for '^status=0$'
finish
