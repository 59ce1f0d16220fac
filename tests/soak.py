#!/usr/bin/env python3
"""make soak: python3 tests/soak.py TEST_BINARY PAIRS POWER_CASES JOBS.

The differential tests of the extended arithmetic against the x87 unit and of power against its
exact reference, at full length: PAIRS operand pairs and POWER_CASES cases of each kind of power,
split over JOBS runs with seeds of their own.
"""

import concurrent.futures
import os
import subprocess
import sys


def main():
    binary, pairs, power_cases, jobs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])

    def shard(k):
        env = dict(os.environ, QUELB_DIFFERENTIAL_PAIRS=str(pairs // jobs + 1),
                   QUELB_DIFFERENTIAL_SEED=str(1000 + k),
                   QUELB_POWER_CASES=str(power_cases // jobs + 1), QUELB_POWER_SEED=str(1000 + k))
        done = subprocess.run([binary, "--gtest_filter=RealAgainstX87.*:PowerReference.*"],
                              env=env, capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(shard, range(jobs)))
    failed = [out for code, out in results if code != 0]
    for out in failed[:2]:
        print(out[-4000:])
    print(f"soak: {jobs} runs, {pairs} pairs, {power_cases} power cases of each kind: "
          f"{'FAILED' if failed else 'all alike'}")
    sys.exit(1 if failed else 0)


main()
