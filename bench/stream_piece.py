#!/usr/bin/env python3
"""A large ANSI piece streamed by a reader, against its own floor and a
terminal's. QMR1.DAT gets a QMR7.DAT whose first logo is MEGABYTES of
colour runs; all in one run:

- the floor and the reader's path in one process (bench_piece_floor): the
  piece's bytes through the console driver alone, fed in blocks of 4 KiB,
  and the same bytes as the reader streams them (its record reading, a byte
  of standard output and a key test at a time), round by round in turn;
- the reader in a pseudo-terminal drained as fast as it writes: Enter to the
  "PRESS A KEY" prompt read back, and the reader's CPU meanwhile
  (schedstat), for the first piece a reader shows and for the same piece
  shown again by the same reader (--pieces), each against the floor
  measured just before. The ratio to the floor is what the reader adds;
- with --instructions, the same comparisons in instructions executed
  (valgrind's callgrind), which the load on a shared machine does not move:
  the floor and the path of bench_piece_floor, and the reader itself, only
  the piece viewer's streaming counted, the frames taken out;
- the reader in tmux (80x50), Enter to the prompt in the pane, and as the
  terminal's peer tmux absorbing the piece as a terminal needs it: the CP437
  bytes as UTF-8, `cat` into the same kind of pane, to a marker after them.

    bench/stream_piece.py BUILD_DIR [--megabytes 5] [--runs 5] [--pieces 3]
                          [--floor PROGRAM] [--cpu N] [--instructions]

--floor names another build's bench_piece_floor (for a build without one)."""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ptyrun  # noqa: E402
from ptyrun import ENTER, ESC, RIGHT  # noqa: E402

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


def floor_and_path(program, piece, cpu):
    """The console driver fed in blocks and the reader's path, in turn: the
    best seconds of each and the median of the rounds' ratios."""
    out = subprocess.run([program, piece, "5"], check=True, capture_output=True, text=True,
                         preexec_fn=lambda: os.sched_setaffinity(0, {cpu}))
    words = out.stdout.split()
    return float(words[1]), float(words[3]), float(words[5])


def reader_in_pty(work, env, cpu, pieces, argv=None, quiet=0.5):
    """Enter to the prompt, with the reader's CPU, in a pty read at once, the
    piece shown `pieces` times by one reader; then Esc, and it ends itself."""
    p = ptyrun.Program(argv or [os.path.join(work, "QMR1.DAT")], work, env=env,
                       cpus={cpu} if cpu is not None else None)
    p.settle(quiet, limit=60.0)
    p.send(RIGHT)
    p.settle(quiet, limit=60.0)
    shown = []
    for _ in range(pieces):
        cpu0 = p.cpu_ns()
        t0 = p.send(ENTER)
        arrivals = p.collect(1.0, limit=300.0, until=PROMPT)
        cpu1 = p.cpu_ns()
        if not arrivals or PROMPT not in b"".join(d for _, d in arrivals)[-65536:]:
            raise SystemExit("the reader never showed its prompt")
        shown.append((arrivals[-1][0] - t0, (cpu1 - cpu0) / 1e9))
        # The prompt takes the key at the end of its pass; the menu is back
        # once the screen is still.
        p.send(b" ")
        p.settle(quiet, limit=60.0)
    p.send(ESC)
    p.collect(60.0, limit=60.0)  # to its end
    ptyrun.close_all([p])
    return shown


def callgrind(argv, out):
    return ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *argv]


def inclusive(out):
    """Instructions of each function, its callees included: {name: count}."""
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                          check=True, capture_output=True, text=True).stdout
    counts = {}
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+) \([^)]*\)\s+(.*)", line)
        if m:
            counts.setdefault(m.group(2), int(m.group(1).replace(",", "")))
    return counts


def count_of(counts, name):
    # A function's cold part is counted in the function that calls it; as a
    # caller of that function again it would make a cycle.
    return max((c for fn, c in counts.items() if name in fn and ".cold" not in fn), default=0)


def instructions(floor_program, work, env):
    """The floor's, the path's and the reader's instructions for the piece."""
    out = os.path.join(work, "callgrind.out")
    subprocess.run(callgrind([floor_program, os.path.join(work, "piece.ans"), "1"], out),
                   check=True, capture_output=True)
    counts = inclusive(out)
    floor, path = count_of(counts, "stream_floor("), count_of(counts, "stream_path(")
    os.remove(out)
    # The reader counted only inside the piece viewer's streaming. Under
    # valgrind the program runs far slower than its clock: frames, which
    # come every 10 ms of it, are many times more than natively, and are
    # left out; a busy poll's grant, sized by time, is smaller too, so the
    # polls judged in full weigh more than natively.
    argv = callgrind(["--toggle-collect=reader::ShowAscii()", "./QMR1.DAT"], out)
    reader_in_pty(work, env, None, 1, argv=["/usr/bin/env", *argv], quiet=3.0)
    counts = inclusive(out)
    total = max(c for fn, c in counts.items() if "PROGRAM TOTALS" in fn)
    frames = count_of(counts, "dos::present()")
    return floor, path, total - frames, frames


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


def spread(values):
    return f"{min(values):.3f} to {max(values):.3f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--megabytes", type=int, default=5)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--pieces", type=int, default=3,
                    help="times each reader shows the piece (the first, then again)")
    ap.add_argument("--floor", help="a bench_piece_floor program (default: the build's)")
    ap.add_argument("--cpu", type=int, default=(os.cpu_count() or 1) - 1,
                    help="the processor the floor and the reader run on (default: the last)")
    ap.add_argument("--instructions", action="store_true",
                    help="also count instructions with valgrind's callgrind (a minute)")
    args, issue, env = ptyrun.parse_args(ap)
    env["LANG"] = "C.UTF-8"
    floor_program = args.floor or os.path.join(os.path.dirname(issue), "bench", "bench_piece_floor")
    work = tempfile.mkdtemp()
    try:
        shutil.copy(os.path.join(issue, "QMR1.DAT"), work)
        size = make_piece(work, args.megabytes)
        utf8 = os.path.getsize(os.path.join(work, "piece.utf8"))
        print(f"a {size / 1e6:.2f} MB piece ({utf8 / 1e6:.2f} MB as UTF-8), medians of {args.runs} "
              f"runs, each a reader showing it {args.pieces} times")
        # The floor and the reader on one processor, in turn: a shared
        # machine's processors differ from moment to moment, and a ratio
        # holds only between figures taken side by side.
        runs = []
        for _ in range(args.runs):
            floor, path, path_ratio = floor_and_path(floor_program,
                                                     os.path.join(work, "piece.ans"), args.cpu)
            shown = reader_in_pty(work, env, args.cpu, args.pieces)
            runs.append((floor, path, path_ratio, shown))
        med = statistics.median
        floors = [r[0] for r in runs]
        first = [r[3][0] for r in runs]
        again = [min(s[0] for s in r[3][1:]) for r in runs if len(r[3]) > 1]
        print(f"on CPU {args.cpu}; each ratio is the median of the runs' own, against the floor "
              f"measured just before")
        print(f"floor: the console driver alone, in 4 KiB blocks    {med(floors):8.3f} s "
              f"({spread(floors)})")
        print(f"the reader's path in the same process, in turn      {med(r[1] for r in runs):8.3f} s, "
              f"{med(r[2] for r in runs):.2f}x the floor (record, byte out, key test)")
        print(f"reader in a pty, Enter to its prompt, first piece   {med(w for w, _ in first):8.3f} s "
              f"({spread([w for w, _ in first])}), "
              f"{med(f[0] / r[0] for f, r in zip(first, runs)):.2f}x the floor (goal: 1.5x)")
        print(f"  its CPU meanwhile                                 {med(c for _, c in first):8.3f} s, "
              f"{med(f[1] / r[0] for f, r in zip(first, runs)):.2f}x the floor")
        if again:
            print(f"  the same piece again, the best of the later ones  {med(again):8.3f} s, "
                  f"{med(a / r[0] for a, r in zip(again, runs)):.2f}x the floor")
        if args.instructions:
            floor_i, path_i, reader_i, frames_i = instructions(floor_program, work, env)
            print(f"instructions (callgrind): floor {floor_i / 1e6:.1f} M, the path "
                  f"{path_i / 1e6:.1f} M ({path_i / floor_i:.2f}x), the reader's streaming "
                  f"without its frames {reader_i / 1e6:.1f} M ({reader_i / floor_i:.2f}x; "
                  f"the frames under valgrind {frames_i / 1e6:.1f} M)")
        tm = [in_tmux(work) for _ in range(max(1, args.runs // 2))]
        reader = med(r for r, _ in tm)
        cat = med(c for _, c in tm)
        print(f"reader in tmux, Enter to its prompt                 {reader:8.3f} s")
        print(f"peer: tmux absorbing the piece's UTF-8              {cat:8.3f} s, "
              f"the reader {reader / cat:.2f}x")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
