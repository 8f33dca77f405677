#!/usr/bin/env python3
"""What one key costs a reader waiting for it: wake-ups (the times the
process went to sleep and was woken, its voluntary context switches) and CPU
per key, at the menu and in the pager, with keys 500 ms apart (a reader
reading) and 5 ms apart (a key held down); and the same while no key comes,
per second. Reader QMR1.DAT in a pty of 80x50; all its threads counted.

    bench/per_key.py BUILD_DIR [--keys 20]

Goal: at most 2 wake-ups a key."""

import argparse
import os
import select
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ptyrun  # noqa: E402
from ptyrun import DOWN, ENTER, UP  # noqa: E402


def wakeups(p):
    """Voluntary context switches over the process's threads."""
    n = 0
    for tid in p.tasks():
        try:
            with open(f"/proc/{p.pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        n += int(line.split()[1])
        except OSError:
            pass
    return n


def pump(p, until):
    """Reads the program's output until the time `until`."""
    while True:
        left = until - time.monotonic()
        if left <= 0:
            return
        r, _, _ = select.select([p.fd], [], [], left)
        if r:
            p.read_now()


def measure(p, keys, spacing):
    """Wake-ups and CPU (µs) per key, keys alternating Down and Up."""
    p.settle(0.3)
    w0, c0 = wakeups(p), p.cpu_ns()
    t = time.monotonic()
    for i in range(keys):
        p.send(DOWN if i % 2 == 0 else UP)
        t += spacing
        pump(p, t)
    # The last key's answer, and then back to its idle wait.
    pump(p, time.monotonic() + 0.05)
    w1, c1 = wakeups(p), p.cpu_ns()
    return (w1 - w0) / keys, (c1 - c0) / 1e3 / keys


def idle(p, seconds):
    p.settle(0.3)
    pump(p, time.monotonic() + 2.0)  # any growing wait at its longest
    w0, c0 = wakeups(p), p.cpu_ns()
    pump(p, time.monotonic() + seconds)
    return (wakeups(p) - w0) / seconds, (p.cpu_ns() - c0) / 1e3 / seconds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--keys", type=int, default=20)
    args, issue, env = ptyrun.parse_args(ap)
    reader = os.path.join(issue, "QMR1.DAT")
    print(f"{'loop':<8} {'keys':<14} {'wake-ups a key':>14} {'CPU µs a key':>12}")
    for where, keys in (("menu", []), ("pager", [ENTER])):
        p = ptyrun.Program([reader], issue, env=env)
        p.settle(0.6)
        for k in keys:
            p.send(k)
            p.settle(0.6)
        for spacing, n in ((0.5, args.keys), (0.005, args.keys * 20)):
            w, c = measure(p, n, spacing)
            print(f"{where:<8} {f'{spacing * 1000:g} ms apart':<14} {w:14.2f} {c:12.1f}",
                  flush=True)
        w, c = idle(p, 5.0)
        print(f"{where:<8} {'none (a s)':<14} {w:14.2f} {c:12.1f}", flush=True)
        ptyrun.close_all([p])


if __name__ == "__main__":
    main()
