#!/usr/bin/env python3
"""A large ANSI piece streamed by a reader, against its own floor and a
terminal's. QMR1.DAT gets a QMR7.DAT whose first logo is MEGABYTES of
colour runs; each figure is the median of `--runs`, all in one run:

- the floor: the piece's bytes through the console driver alone, fed in
  blocks of 4 KiB (bench_piece_floor, best of five), and beside it the
  machine's own path for them: a byte of standard output and a key test at
  a time;
- the reader in a pseudo-terminal drained as fast as it writes: Enter to the
  "PRESS A KEY" prompt read back, and the reader's CPU meanwhile
  (schedstat). The ratio to the floor is what the reader's path adds;
- the reader in tmux (80x50), Enter to the prompt in the pane, and as the
  terminal's peer tmux absorbing the piece as a terminal needs it: the CP437
  bytes as UTF-8, `cat` into the same kind of pane, to a marker after them.

    bench/stream_piece.py BUILD_DIR [--megabytes 5] [--runs 5] [--floor PROGRAM] [--cpu N]

--floor names another build's bench_piece_floor (for a build without one)."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ptyrun  # noqa: E402
from ptyrun import ENTER, RIGHT  # noqa: E402

FIRST_LOGO = 45753  # where the first logo's record starts in QMR7.DAT
PROMPT = b"PRESS A KEY"


def make_piece(work, megabytes):
    head = b"\xff" * FIRST_LOGO
    run = b"".join(b"\x1b[%d;%dm" % (30 + i % 8, 40 + (i // 8) % 8) + bytes([0xB0 + i % 3]) * 30
                   for i in range(4096))
    data = bytearray()
    while len(head) + len(data) < megabytes * 1000000:
        data += run
    with open(os.path.join(work, "QMR7.DAT"), "wb") as f:
        f.write(head + bytes(data) + b"\xff")
    with open(os.path.join(work, "piece.ans"), "wb") as f:
        f.write(bytes(data))
    # ESC and the ASCII of the sequences are the same in both; the glyphs
    # become their UTF-8.
    with open(os.path.join(work, "piece.utf8"), "wb") as f:
        f.write(bytes(data).decode("cp437").encode("utf-8"))
    return len(data)


def floor_seconds(program, piece, cpu):
    """The console driver fed in blocks, and the machine's byte path."""
    out = subprocess.run([program, piece, "3"], check=True, capture_output=True, text=True,
                         preexec_fn=lambda: os.sched_setaffinity(0, {cpu}))
    words = out.stdout.split()
    return float(words[1]), float(words[3])


def in_pty(work, env, cpu):
    """Enter to the prompt, with the reader's CPU, in a pty read at once."""
    p = ptyrun.Program([os.path.join(work, "QMR1.DAT")], work, env=env, cpus={cpu})
    p.settle(0.5)
    p.send(RIGHT)
    p.settle(0.5)
    cpu0 = p.cpu_ns()
    t0 = p.send(ENTER)
    arrivals = p.collect(1.0, limit=60.0, until=PROMPT)
    cpu1 = p.cpu_ns()
    ptyrun.close_all([p])
    if not arrivals or PROMPT not in b"".join(d for _, d in arrivals)[-65536:]:
        raise SystemExit("the reader never showed its prompt")
    return arrivals[-1][0] - t0, (cpu1 - cpu0) / 1e9


class Tmux:
    started = 0

    def __init__(self):
        # A server of its own each time: the last one may still be ending.
        Tmux.started += 1
        self.socket = f"qm-stream-{os.getpid()}-{Tmux.started}"

    def run(self, *args):
        r = subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True)
        if r.returncode != 0:
            raise SystemExit(f"tmux {args[0]}: {r.stderr.strip()}")
        return r.stdout

    def wait_for(self, text, limit=120.0):
        end = time.monotonic() + limit
        while text not in self.run("capture-pane", "-p", "-t", "s"):
            if time.monotonic() > end:
                raise SystemExit(f"tmux never showed {text!r}")
            time.sleep(0.005)
        return time.monotonic()

    def kill(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def in_tmux(work):
    t = Tmux()
    try:
        t.run("new-session", "-d", "-s", "s", "-x", "80", "-y", "50",
              f"cd {work} && LANG=C.UTF-8 ./QMR1.DAT; sleep 60")
        time.sleep(1.0)
        t.run("send-keys", "-t", "s", "Right")
        time.sleep(0.5)
        t0 = time.monotonic()
        t.run("send-keys", "-t", "s", "Enter")
        reader = t.wait_for("PRESS A KEY") - t0
        t.run("new-window", "-t", "s",
              f"cd {work} && read x && cat piece.utf8 && printf '\\033[0mCAT DONE'; sleep 60")
        time.sleep(0.5)
        t0 = time.monotonic()
        t.run("send-keys", "-t", "s", "Enter")
        cat = t.wait_for("CAT DONE") - t0
    finally:
        t.kill()
    return reader, cat


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--megabytes", type=int, default=5)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--floor", help="a bench_piece_floor program (default: the build's)")
    ap.add_argument("--cpu", type=int, default=(os.cpu_count() or 1) - 1,
                    help="the processor the floor and the reader run on (default: the last)")
    args, issue, env = ptyrun.parse_args(ap)
    env["LANG"] = "C.UTF-8"
    floor_program = args.floor or os.path.join(os.path.dirname(issue), "bench", "bench_piece_floor")
    work = tempfile.mkdtemp()
    try:
        shutil.copy(os.path.join(issue, "QMR1.DAT"), work)
        size = make_piece(work, args.megabytes)
        utf8 = os.path.getsize(os.path.join(work, "piece.utf8"))
        print(f"a {size / 1e6:.2f} MB piece ({utf8 / 1e6:.2f} MB as UTF-8), "
              f"medians of {args.runs} runs")
        # The floor and the reader on one processor, in turn: a shared
        # machine's processors differ from moment to moment, and a ratio
        # holds only between figures taken side by side.
        runs = []
        for _ in range(args.runs):
            floor, path = floor_seconds(floor_program, os.path.join(work, "piece.ans"), args.cpu)
            wall, cpu = in_pty(work, env, args.cpu)
            runs.append((floor, path, wall, cpu))
        med = lambda i: statistics.median(r[i] for r in runs)
        ratio = lambda i: statistics.median(r[i] / r[0] for r in runs)
        print(f"on CPU {args.cpu}, the floor and the reader in turn; ratios are the median "
              f"of the runs' own")
        print(f"floor: the console driver alone, in 4 KiB blocks   {med(0):8.3f} s")
        print(f"the machine's path, a byte out and a key test      {med(1):8.3f} s, "
              f"{ratio(1):.2f}x the floor (in one process, no program linked)")
        print(f"reader in a pty, Enter to its prompt               {med(2):8.3f} s "
              f"({min(r[2] for r in runs):.3f} to {max(r[2] for r in runs):.3f}), "
              f"{ratio(2):.2f}x the floor (goal: 1.5x)")
        print(f"  the reader's CPU meanwhile                       {med(3):8.3f} s, "
              f"{ratio(3):.2f}x the floor")
        tm = [in_tmux(work) for _ in range(max(1, args.runs // 2))]
        reader = statistics.median(r for r, _ in tm)
        cat = statistics.median(c for _, c in tm)
        print(f"reader in tmux, Enter to its prompt                {reader:8.3f} s")
        print(f"peer: tmux absorbing the piece's UTF-8             {cat:8.3f} s, "
              f"the reader {reader / cat:.2f}x")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
