#!/usr/bin/env python3
"""The batch form on 10^6 rows beside pandas: python3 bench/batch_bench.py BUILD_DIR.

One CSV of 10^6 points (10^5 profiles of 10 points) is read by `quelb --batch` on 1, 2, 4 and 8
processors (taskset on the least busy of those the bench may use, so that the default, one
thread a processor, is what runs), on each also with --extrapolate (every profile over its whole
depth as well, with the spread of six combinations of the zones' laws and so a fit of the
exponent each), and by a pandas implementation of the program's formulas (float64, vectorised,
writing the same columns, on every processor). Three rounds, each running all of them once; the
best wall time of each and each one's peak RSS are printed. run_bench.py calls measure() and
holds it to its targets.

It needs Debian's python3-pandas for the system's python3 (/usr/bin/python3), time (/usr/bin/time)
and taskset (util-linux).
"""

import os
import random
import subprocess
import sys
import tempfile
import time

ROWS = 1_000_000
POINTS = 10
PROCESSORS = (1, 2, 4, 8)
ROUNDS = 3

PANDAS = r'''
import sys
import numpy as np
import pandas as pd
d = pd.read_csv(sys.argv[1], dtype={"profile": str})
g = d.groupby("profile", sort=False)
width = d.B + 2 * d.Z * d.Y
w1, w2, w3 = d.V * width, d.V ** 2 * width, d.V ** 3 * width
first = g.cumcount() == 0
dy = d.Y.diff().where(~first, 0.0)
def trapezoid(w):
    return ((w + w.shift()).where(~first, 0.0) * dy * 0.5).groupby(d.profile, sort=False).sum()
s1, s2, s3 = trapezoid(w1), trapezoid(w2), trapezoid(w3)
h, b, z = g.H.first(), g.B.first(), g.Z.first()
a = (2 * z * h + b + b) * 0.5 * h
vm = s1 / a
out = pd.DataFrame({"N": g.size(), "H": h, "B": b, "Z": z, "VM": vm,
                    "ALFA": s3 / (vm ** 3 * a), "BETA": s2 / (vm ** 2 * a),
                    "covered": (g.Y.last() - g.Y.first()) / h})
out["status"] = "ok"
out.to_csv(sys.stdout)
'''


def make_file(path):
    rng = random.Random(1)
    with open(path, "w") as f:
        f.write("profile,H,B,Z,Y,V\n")
        for p in range(ROWS // POINTS):
            h = round(rng.uniform(0.2, 3), 3)
            b = round(rng.uniform(0.5, 20), 2)
            z = rng.choice([0, 0.5, 1, 1.5, 2])
            for k in range(POINTS):
                y = round(h * (k + 0.5) / POINTS, 4)
                v = round(rng.uniform(0.2, 2.5), 3)
                f.write(f"p{p},{h},{b},{z},{y},{v}\n")


def timed(argv):
    """Wall seconds and peak RSS in KiB of one run, its output thrown away. The peak comes from
    time(1) run in the child: the child's own usage would count the Python that forked it."""
    with tempfile.NamedTemporaryFile("r") as rss:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name] + argv,
                       stdout=subprocess.DEVNULL, check=True)
        seconds = time.perf_counter() - start
        return seconds, int(rss.read().split()[-1])


def least_busy(count):
    """The `count` processors this process may use that were the least busy over a short look,
    or None when it may use fewer. The machine may be shared: a run on busy processors measures
    the others' work."""
    allowed = sorted(os.sched_getaffinity(0))
    if len(allowed) < count:
        return None

    def busy():
        ticks = {}
        with open("/proc/stat") as f:
            for line in f:
                name, *values = line.split()
                if name.startswith("cpu") and name != "cpu":
                    v = [int(x) for x in values]
                    ticks[int(name[3:])] = (sum(v) - v[3] - v[4], sum(v))
        return ticks

    before = busy()
    time.sleep(0.3)
    after = busy()
    share = {c: (after[c][0] - before[c][0]) / max(1, after[c][1] - before[c][1]) for c in allowed}
    return sorted(sorted(allowed, key=lambda c: share[c])[:count])


def missing():
    """What the bench needs and does not find, as Debian packages."""
    need = []
    if subprocess.run(["/usr/bin/python3", "-c", "import pandas"], capture_output=True).returncode:
        need.append("python3-pandas")
    if not os.access("/usr/bin/time", os.X_OK):
        need.append("time")
    if subprocess.run(["sh", "-c", "command -v taskset"], capture_output=True).returncode:
        need.append("util-linux")
    return need


def measure(build):
    """{"pandas": (s, KiB), 1: (s, KiB), 2: ..., 8: ..., (1, "--extrapolate"): ..., ...}; a number
    of processors that the bench may not use is left out."""
    need = missing()
    if need:
        sys.exit(f"the batch benchmark needs: apt-get install {' '.join(need)}")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "profiles.csv")
        make_file(path)
        quelb = [os.path.join(build, "quelb"), "--batch", path]
        # Debian's python3-pandas belongs to the system's interpreter.
        pandas = ["/usr/bin/python3", "-c", PANDAS, path]
        runs = {}
        for _ in range(ROUNDS):
            runs.setdefault("pandas", []).append(timed(pandas))
            for count in PROCESSORS:
                cpus = least_busy(count)
                if cpus is not None:
                    taskset = ["taskset", "-c", ",".join(str(c) for c in cpus)]
                    runs.setdefault(count, []).append(timed(taskset + quelb))
                    runs.setdefault((count, "--extrapolate"), []).append(
                        timed(taskset + quelb + ["--extrapolate"]))
    return {name: (min(r[0] for r in rs), max(r[1] for r in rs)) for name, rs in runs.items()}


if __name__ == "__main__":
    for name, (s, rss) in measure(sys.argv[1] if len(sys.argv) > 1 else "build").items():
        label = name if name == "pandas" else f"quelb on {name}" if isinstance(
            name, int) else f"quelb on {name[0]} {name[1]}"
        print(f"{label:30}{s:8.3f} s{rss / 1024:8.2f} MB")
