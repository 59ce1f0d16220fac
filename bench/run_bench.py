#!/usr/bin/env python3
"""The benchmark behind `make bench`: python3 bench/run_bench.py BUILD_DIR.

1. Whole piped runs of the worked example, interleaved with a baseline C program that reads the
   same input and writes as many bytes: median wall-time ratio and each one's peak RSS.
2. Bytes written back per keystroke on a pseudo-terminal (TERM=xterm, 80x25, UTF-8), the same
   actions on the same line beside readline 8.2 (bash's read -e), in the same run.
3. The number services under Google Benchmark, each as a ratio of its C library baseline.
4. The batch form on 10^6 rows on 1, 2, 4 and 8 processors beside pandas on the same file
   (bench/batch_bench.py).
Each figure is printed with the target it is held to and what that target measures; the run
ends with a list of the targets missed and exits with status 1 when there is any.
"""

import fcntl
import json
import os
import pty
import select
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

WORKED_EXAMPLE = b"3\r1\r2\r1\r1\r1.5\r2\r0\r.5\r1\rN\r"
# A run takes about a millisecond: on a shared machine the median of fewer pairs moves by a few
# hundredths from one make bench to the next, as much as the margin of the wall-time target.
RUNS = 201
ROWS, COLS = 25, 80
QUIET_S = 0.25  # the program's lone-Esc wait is 50 ms; readline's is 500 ms, see below
BURST = (b"0123456789" * 20)[:200]
PROMPT = "N=? "
# The burst is typed after the prompt, so it crosses into a new row this many times.
BURST_ROW_CROSSINGS = (len(PROMPT) + len(BURST) - 1) // COLS

# The batch form on one processor before its work was spread over threads, as a share of pandas'
# time on the same file: 1.01 and 1.05 in two runs of quelb beside pandas.
ONE_PROCESSOR_BEFORE = 1.03

ESC, LEFT, END, INSERT, BACKSPACE, CTRL_U = b"\x1b", b"\x1b[D", b"\x1b[F", b"\x1b[2~", b"\x7f", b"\x15"


# ---- 1. Whole piped runs ----------------------------------------------------------------------

def whole_runs(build):
    """RUNS interleaved pairs through bench_runner (see runner.c for why a C runner)."""
    quelb = os.path.join(build, "quelb")
    size = len(subprocess.run([quelb], input=WORKED_EXAMPLE, capture_output=True,
                              start_new_session=True, check=True).stdout)
    with tempfile.NamedTemporaryFile(suffix=".keys") as keys:
        keys.write(WORKED_EXAMPLE)
        keys.flush()
        out = subprocess.run([os.path.join(build, "bench_runner"), str(RUNS + 1), keys.name,
                              quelb, "--", os.path.join(build, "bench_baseline"), str(size)],
                             check=True, capture_output=True, text=True).stdout
    # The first pair only brings both programs into the page cache.
    rows = [[int(x) for x in line.split()] for line in out.splitlines()][1:]
    if any(r[1] != size or r[4] != size for r in rows):
        sys.exit("a run wrote an unexpected number of bytes")
    return {
        "bytes": size,
        "ratio": statistics.median(r[0] / r[3] for r in rows),
        "quelb_ms": statistics.median(r[0] for r in rows) / 1e6,
        "base_ms": statistics.median(r[3] for r in rows) / 1e6,
        "quelb_rss_kib": max(r[2] for r in rows),
        "base_rss_kib": max(r[5] for r in rows),
    }


# ---- 2. Bytes per keystroke on a pseudo-terminal ----------------------------------------------

class PtyChild:
    def __init__(self, argv, env, startup_s=0.0):
        """startup_s: how long the child takes to start at least, before any key is typed."""
        started = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
            os.execve(argv[0], argv, env)
        self.settle()
        time.sleep(max(0.0, started + startup_s - time.monotonic()))
        self.settle()

    def settle(self, limit_s=10.0):
        """Everything written until QUIET_S passes with nothing more."""
        out = bytearray()
        deadline = time.monotonic() + limit_s
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], QUIET_S)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            out += chunk
        return bytes(out)

    def write_calls(self):
        with open(f"/proc/{self.pid}/io") as f:
            for line in f:
                if line.startswith("syscw:"):
                    return int(line.split()[1])
        return -1

    def send(self, keys):
        """Sends keys in one write; returns (bytes written back, write calls made)."""
        before = self.write_calls()
        os.write(self.fd, keys)
        out = self.settle()
        return out, self.write_calls() - before

    def close(self):
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def keystroke_session(argv, env, erase_line, to_insert_mode, startup_s=0.0):
    """The same actions on one answer line; returns {action: (bytes, write calls)}."""
    child = PtyChild(argv, env, startup_s)
    got = {}

    def measure(name, keys):
        got[name] = child.send(keys)

    child.send(b"abcdefghij")
    measure("Esc / erase 10-char line", erase_line)
    measure("200-char burst", BURST)
    child.send(erase_line)
    child.send(b"abcdefghij")
    measure("Left", LEFT)
    measure("End", END)
    measure("append at end (overwrite)", b"k")
    for _ in range(5):
        child.send(LEFT)
    if to_insert_mode:
        child.send(to_insert_mode)
    measure("insert, 5 chars to its right", b"X")
    measure("Backspace in the middle", BACKSPACE)
    child.close()
    return got


def keystrokes(build):
    env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8", "HOME": "/nonexistent"}
    # This terminal answers none of the program's start-up queries: the program waits a second
    # for the answers, during which an Esc may begin one and waits for its rest, not 50 ms.
    ours = keystroke_session([os.path.join(build, "quelb")], env, ESC, INSERT, startup_s=1.5)
    with tempfile.NamedTemporaryFile("w", suffix=".inputrc", delete=False) as rc:
        # readline's Esc is a prefix key; the comparable action is erasing the whole line.
        rc.write('"\\C-u": kill-whole-line\n')
    try:
        rl_env = dict(env, INPUTRC=rc.name)
        theirs = keystroke_session(
            ["/bin/bash", "--norc", "--noprofile", "-c", f'read -e -p "{PROMPT}" answer'],
            rl_env, CTRL_U, None)
    finally:
        os.unlink(rc.name)
    return ours, theirs


# ---- 3. The number services -------------------------------------------------------------------

PAIRS = [
    ("list_form", "BM_list_form", "BM_list_form_baseline_snprintf", "snprintf %.7g"),
    ("layout_number ####.##", "BM_layout_number", "BM_layout_number_baseline_snprintf",
     "snprintf %7.2f"),
    ("scan_number", "BM_scan_number", "BM_scan_number_baseline_strtof", "strtof"),
    ("power", "BM_power", "BM_power_baseline_powl", "powl"),
]


def services(build):
    out = subprocess.run([os.path.join(build, "quelb_microbench"), "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                          "--benchmark_min_time=0.1"],
                         check=True, capture_output=True, text=True).stdout
    medians = {b["run_name"]: b["cpu_time"] for b in json.loads(out)["benchmarks"]
               if b.get("aggregate_name") == "median"}
    return [(label, medians[ours], medians[base], base_label, medians[ours] / medians[base])
            for label, ours, base, base_label in PAIRS]


# ---- Summary ----------------------------------------------------------------------------------

def shown(data):
    text = data.decode("latin-1").encode("unicode_escape").decode()
    return text if len(text) <= 44 else text[:41] + "..."


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    print(f"cores (nproc): {os.cpu_count()}")

    runs = whole_runs(build)
    ours, theirs = keystrokes(build)
    micro = services(build)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import batch_bench
    batch = batch_bench.measure(build)

    print(f"\n1. Whole piped run of the worked example, {RUNS} interleaved pairs, "
          f"{runs['bytes']} bytes out each")
    print(f"   {'':24}{'median ms':>10}{'peak RSS':>12}")
    print(f"   {'quelb':24}{runs['quelb_ms']:>10.3f}{runs['quelb_rss_kib']/1024:>9.2f} MB")
    print(f"   {'baseline C program':24}{runs['base_ms']:>10.3f}{runs['base_rss_kib']/1024:>9.2f} MB")
    missed = []

    def target(name, met, measures):
        print(f"   target {name}: {'met' if met else 'MISSED'}\n     measures {measures}")
        if not met:
            missed.append(name)

    print(f"   median ratio of wall time {runs['ratio']:.2f}")
    target("wall time <= 1.2 x the baseline's", runs["ratio"] <= 1.2,
           "the cost of start-up, the whole dialogue's output and the exit, beside a program "
           "that only reads the same input and writes as many bytes")
    target("peak RSS <= 4 MB", runs["quelb_rss_kib"] <= 4096,
           "the memory a whole run holds at its peak (the static storage, the screen grid, "
           "the buffers and the linked-in C++ run-time)")

    print("\n2. Bytes written back per keystroke, pty 80x25, TERM=xterm, UTF-8 "
          "(readline: bash 5.2 read -e; Esc compared with kill-whole-line on C-u)")
    print(f"   {'action':32}{'quelb':>6}{'writes':>7}{'readline':>9}{'writes':>7}  quelb bytes")
    dearer = []
    for action in ours:
        q, qw = ours[action]
        r, rw = theirs[action]
        allowed = len(r)
        if action == "200-char burst":
            # quelb keeps autowrap off (writing the last column never scrolls), so each row
            # crossing costs CR LF where readline's text wraps by itself.
            allowed += 2 * BURST_ROW_CROSSINGS
            if qw >= len(BURST):
                dearer.append(action + " (one write per key)")
        ok = len(q) <= allowed
        if not ok:
            dearer.append(action)
        print(f"   {action:32}{len(q):>6}{qw:>7}{len(r):>9}{rw:>7}  {shown(q)}"
              f"{'' if ok else '   MISSED'}")
    target("no action dearer than readline's", not dearer,
           "the bytes the terminal is sent for each editing action, readline's count plus "
           f"CR LF for each of the burst's {BURST_ROW_CROSSINGS} row crossings (autowrap is "
           "off), and the burst sent in groups, fewer writes than keys"
           + (f"; dearer: {', '.join(dearer)}" if dearer else ""))

    print("\n3. Number services, Google Benchmark median CPU time per 8 or 16 calls")
    print(f"   {'service':24}{'ns':>9}  {'baseline':16}{'ns':>9}{'ratio':>8}")
    slow = []
    for label, ns, base_ns, base_label, ratio in micro:
        print(f"   {label:24}{ns:>9.1f}  {base_label:16}{base_ns:>9.1f}{ratio:>8.2f}"
              f"{'' if ratio <= 3 else '   MISSED'}")
        if ratio > 3:
            slow.append(label)
    target("each service <= 3 x its C library baseline", not slow,
           "the CPU time of the list form, the template layout, number reading and power "
           "against the C library call that does the nearest job (which follows none of "
           "their rules)" + (f"; slower: {', '.join(slow)}" if slow else ""))

    print(f"\n4. quelb --batch on {batch_bench.ROWS} rows ({batch_bench.ROWS // batch_bench.POINTS} "
          f"profiles), best of {batch_bench.ROUNDS} runs each, on N processors (taskset), beside "
          "pandas (float64, vectorised)")
    print(f"   {'':24}{'best s':>10}{'peak RSS':>12}{'x pandas':>10}")
    pandas_s, pandas_rss = batch["pandas"]
    print(f"   {'pandas':24}{pandas_s:>10.3f}{pandas_rss / 1024:>9.2f} MB")
    for count in batch_bench.PROCESSORS:
        label = f"quelb, {count} processor{'s' if count > 1 else ''}"
        if count in batch:
            seconds, rss = batch[count]
            print(f"   {label:24}{seconds:>10.3f}{rss / 1024:>9.2f} MB{pandas_s / seconds:>10.2f}")
            x_seconds, x_rss = batch[(count, "--extrapolate")]
            print(f"   {'  --extrapolate':24}{x_seconds:>10.3f}{x_rss / 1024:>9.2f} MB"
                  f"{pandas_s / x_seconds:>10.2f}   {x_seconds / seconds:.2f} x without")
        else:
            print(f"   {label:24}   (the bench may not use {count})")
    if 8 in batch:
        target("batch on 8 processors >= 3 x pandas' speed", pandas_s / batch[8][0] >= 3,
               "reading the CSV, computing every profile and writing its row, end to end, the "
               "profiles and the number reading spread over one thread a processor")
    else:
        print("   target batch on 8 processors >= 3 x pandas' speed: not measured here")
    target(f"batch on 1 processor <= {ONE_PROCESSOR_BEFORE} x pandas' time",
           batch[1][0] <= ONE_PROCESSOR_BEFORE * pandas_s,
           "the same on one thread: no slower than before the work was spread over threads, "
           f"which took {ONE_PROCESSOR_BEFORE} x pandas' time on one processor")
    target("batch peak RSS <= 8 MB on every number of processors",
           all(batch[c][1] <= 8192 for c in batch if c != "pandas"),
           "a bounded number of profiles held, however large the file and however many threads, "
           "with --extrapolate or without")
    target("batch --extrapolate <= 2 x its time without, on every number of processors",
           all(batch[(c, "--extrapolate")][0] <= 2 * batch[c][0]
               for c in batch_bench.PROCESSORS if c in batch),
           "each profile also over its whole depth: its exponent fitted, seven combinations of "
           "the zones' laws integrated and ten more columns written")

    if missed:
        print(f"\nmake bench: {len(missed)} target(s) missed: {'; '.join(missed)}")
        sys.exit(1)
    print("\nmake bench: every target met")


if __name__ == "__main__":
    main()
