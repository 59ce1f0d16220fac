#!/usr/bin/env bash
# The checked-in tables are what their generators make: console/arith/power_tables.cpp is the
# output of power_tables.py beside it, console/numbers/shortest_double_table.cpp that of
# shortest_double_table.py, and the stored powers of ten in console/numbers/number_convert.cpp
# are what powers_of_ten.py prints. Skipped without python3.
set -u
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/quelb-tables-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0

python3 "$source/console/arith/power_tables.py" "$work/power_tables.cpp" || exit 1
diff -u "$source/console/arith/power_tables.cpp" "$work/power_tables.cpp" || {
  echo "console/arith/power_tables.cpp is not what power_tables.py makes"
  status=1
}

python3 "$source/console/numbers/shortest_double_table.py" "$work/shortest_double_table.cpp" || exit 1
diff -u "$source/console/numbers/shortest_double_table.cpp" "$work/shortest_double_table.cpp" || {
  echo "console/numbers/shortest_double_table.cpp is not what shortest_double_table.py makes"
  status=1
}

python3 "$source/console/numbers/powers_of_ten.py" >"$work/made.txt" || exit 1
sed -n -e '/^constexpr std::array<std::uint64_t, 16> kSmallPowers = {$/,/^};$/p' \
  -e '/^constexpr int kLowestBlock = /,/^};$/p' \
  "$source/console/numbers/number_convert.cpp" >"$work/stored.txt"
diff -u "$work/stored.txt" "$work/made.txt" || {
  echo "the powers of ten in console/numbers/number_convert.cpp are not what powers_of_ten.py prints"
  status=1
}
[ $status -eq 0 ] && echo ok
exit $status
