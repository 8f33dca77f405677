#!/usr/bin/env python3
"""How soon a program shows something: from its start (the fork of the pty)
to the first byte it writes, for the opener (its banner) and a reader (its
menu), each started `--runs` times in a pty of its own, one at a time.

    bench/first_byte.py BUILD_DIR [--runs 20]"""

import argparse
import os
import select
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ptyrun  # noqa: E402
from ptyrun import percentile  # noqa: E402


def first_byte_ms(argv, cwd, env, rows):
    t0 = time.monotonic()
    p = ptyrun.Program(argv, cwd, rows=rows, env=env)
    t = None
    while t is None and time.monotonic() - t0 < 5.0:
        r, _, _ = select.select([p.fd], [], [], 0.5)
        if r:
            data, at = p.read_now()
            if data:
                t = at
    ptyrun.close_all([p])
    return None if t is None else (t - t0) * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=20)
    args, issue, env = ptyrun.parse_args(ap)
    print(f"{'program':<22} {'median ms':>9} {'min ms':>7} {'max ms':>7}")
    for name, argv, rows in (("opener (banner)", ["opener"], 25),
                             ("reader (menu)", ["QMR1.DAT"], 50)):
        times = [first_byte_ms([os.path.join(issue, argv[0])] + argv[1:], issue, env, rows)
                 for _ in range(args.runs)]
        times = [t for t in times if t is not None]
        print(f"{name:<22} {percentile(times, 50):9.2f} {min(times):7.2f} {max(times):7.2f}",
              flush=True)


if __name__ == "__main__":
    main()
