#!/usr/bin/env python3
"""The ARM program against the native one: python3 tests/aarch64/compare_runs.py NATIVE ARM.

Runs both on the worked example and on random profiles (2-20 points, values of 1-7 significant
digits, some near the top and the bottom of the single range, some answered with a print to a
missing printer) with standard input and output on pipes, the ARM one under qemu-aarch64, and
fails unless every run gives the same bytes and the same exit status. Only the place digits of
an error report may differ: they are code offsets.
"""

import concurrent.futures
import os
import random
import re
import subprocess
import sys

SYSROOT = "/usr/aarch64-linux-gnu"
PROFILES = 400
WORKED_EXAMPLE = b"3\r1\r2\r1\r1\r1.5\r2\r0\r.5\r1\rN\r"
PLACE = re.compile(rb"at address [0-9A-F]{4}:[0-9A-F]{4}")


def value(rng, low, high):
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 7))).lstrip("0") or "1"
    exponent = rng.randint(low, high)
    sign = "-" if rng.random() < 0.1 else ""
    mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    if rng.random() < 0.5 and -4 <= exponent <= 3:
        return f"{sign}{float(mantissa) * 10 ** exponent:.{max(0, len(digits) - 1 - exponent)}f}"
    return f"{sign}{mantissa}E{exponent:+d}"


# Exponent ranges of the velocities and of the other values: ordinary profiles, velocities whose
# squares and cubes come near the top of the single range or sink into its denormals, and
# channels of extreme size.
KINDS = [((-2, 2), (-2, 2)), ((-2, 2), (-2, 2)), ((9, 13), (-2, 2)), ((-16, -11), (-2, 2)),
         ((-2, 2), (15, 19)), ((-2, 2), (-22, -16)), ((-45, 38), (-45, 38))]


def profile(rng):
    n = rng.randint(2, 20)
    velocities, sizes = rng.choice(KINDS)
    answers = [str(n)] + [value(rng, *sizes) for _ in range(3)]
    answers += [value(rng, *velocities) for _ in range(n)]
    answers += [value(rng, *sizes) for _ in range(n)]
    answers.append("S" if rng.random() < 0.1 else "N")
    return ("\r".join(answers) + "\r").encode()


def run(argv, keys):
    env = {k: v for k, v in os.environ.items() if k != "NO87"}
    env["QUELB_PRINTER"] = "/nonexistent/printer"
    done = subprocess.run(argv, input=keys, capture_output=True, env=env,
                          start_new_session=True, timeout=120)
    return PLACE.sub(b"at address XXXX:XXXX", done.stdout), done.returncode


def main():
    native, arm = sys.argv[1], sys.argv[2]
    rng = random.Random(15)
    inputs = [WORKED_EXAMPLE] + [profile(rng) for _ in range(PROFILES)]
    emulated = ["qemu-aarch64", "-L", SYSROOT, arm]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        mine = list(pool.map(lambda k: run([native], k), inputs))
        theirs = list(pool.map(lambda k: run(emulated, k), inputs))
    faults = 0
    for keys, a, b in zip(inputs, mine, theirs):
        if a != b:
            sys.exit(f"the ARM program differs on {keys!r}:\nnative {a!r}\narm    {b!r}")
        faults += b"at address" in a[0]
    if b"1.58" not in mine[0][0]:
        sys.exit("the worked example did not give its results")
    print(f"{len(inputs)} runs alike on both CPUs ({faults} ended with an error report)")


main()
