#!/usr/bin/env bash
# Every child process the C++ tests start is started by tests/support/child_process.h, which
# gives it default signal dispositions, an empty signal mask and the environment it is given:
# no other test source calls fork, exec, posix_spawn, popen or system itself.
set -u
cd "$(dirname "$0")" || exit 1
calls='\b(fork|vfork|forkpty|exec(l|lp|le|v|vp|vpe|ve)|posix_spawnp?|popen|system)[[:space:]]*\('
found=$(grep -rnE --include='*.cpp' --include='*.h' "$calls" . | grep -v '^\./support/child_process\.h:' |
  grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
if [ -n "$found" ]; then
  echo "start children through tests/support/child_process.h, not:"
  echo "$found"
  exit 1
fi
echo ok
