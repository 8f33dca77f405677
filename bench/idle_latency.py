#!/usr/bin/env python3
"""CPU while idle in every polling loop, key to screen, peak memory and the
music's CPU share, measured on the shipped programs, each in a pty of 80x50.

    bench/idle_latency.py BUILD_DIR [--seconds 20]

All loops are brought up at once and measured over the same window: the
menu, the pager, the ANSI piece's prompt (reader QMR1.DAT), the launcher
without and with the song (opener), the picture viewer (QMR0.DAT). Then the
keys: each loop's visible change is timed from the key written to the pty to
the last byte of the change read back."""

import argparse
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ptyrun  # noqa: E402
from ptyrun import DOWN, ENTER, RIGHT, UP, percentile, response  # noqa: E402


def box_frames(issue, volume="QMR7"):
    """Frames of each menu's growing box in a build: the box grows a cell a
    frame from the centre, to half its longest item sideways and to one row
    an item downwards, so max(longest // 2, items - 1), and one at least."""
    # The build writes each volume's table set from the manifest.
    generated = os.path.join(os.path.dirname(issue), "generated", "issue")
    with open(os.path.join(generated, volume + ".h")) as f:
        text = f.read()
    counts = [int(n) for n in re.search(r"\.NumSelect = \{([^}]*)\}", text)
              .group(1).split(",")]
    table = text[text.index(".SELStrings"):]
    rows = re.findall(r"\{((?:\s*\"[^\"]*\",?)+)\s*\}", table)[:len(counts)]
    frames = []
    for n, row in zip(counts, rows):
        longest = max(len(item) for item in re.findall(r"\"([^\"]*)\"", row)[:n])
        frames.append(max(1, longest // 2, n - 1))
    return frames


def start_loops(issue, env):
    reader = os.path.join(issue, "QMR1.DAT")
    opener = os.path.join(issue, "opener")
    viewer = os.path.join(issue, "QMR0.DAT")
    loops = {}

    def up(name, argv, keys, rows=50, quiet=0.6):
        p = ptyrun.Program(argv, issue, rows=rows, env=env)
        p.settle(quiet)
        for k in keys:
            p.send(k)
            p.settle(quiet)
        loops[name] = p

    up("menu", [reader], [])
    up("pager", [reader], [ENTER])
    # The first ANSI piece: the second menu of the first volume.
    up("ANSI prompt", [reader], [RIGHT, ENTER])
    # The opener waits 750 ms after the answer.
    up("launcher", [opener], [b"N"], rows=25, quiet=1.2)
    up("launcher + song", [opener], [b"Y"], rows=25, quiet=1.2)
    up("viewer", [viewer, "-SUPPRESS", "-Q", "-M", "640x480x256", "QMR13.DAT"], [])
    # The peer: less, the terminal pager everybody has, on a long text.
    less = shutil.which("less")
    if less:
        text = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md")
        up("peer: less", [less, text], [])
    return loops


def idle_cpu(loops, seconds):
    # Whatever the program did on its way into the loop is over.
    time.sleep(2.0)
    before = {n: (p.cpu_by_task(), p.cpu_ticks()) for n, p in loops.items()}
    t0 = time.monotonic()
    end = t0 + seconds
    written = {n: 0 for n in loops}
    while time.monotonic() < end:
        for n, p in loops.items():
            written[n] += len(p.read_now()[0])
        time.sleep(0.05)
    wall = time.monotonic() - t0
    rows = {}
    for n, p in loops.items():
        # Per thread, so that a thread ending in the window takes nothing
        # off; its last share is lost, which utime + stime (all threads,
        # ended ones included, in clock ticks) has.
        now = p.cpu_by_task()
        ns = sum(v - before[n][0].get(tid, 0) for tid, v in now.items())
        ticks = p.cpu_ticks() - before[n][1]
        rows[n] = (100.0 * ns / 1e9 / wall, 100.0 * ticks / ptyrun.CLK_TCK / wall, written[n])
    return wall, rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=20.0)
    ap.add_argument("--samples", type=int, default=20)
    args, issue, env = ptyrun.parse_args(ap)
    # No sound device here is no reason to skip the song's cost: SDL's dummy
    # driver pulls the mix at the device's pace.
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env["LESSHISTFILE"] = "-"

    loops = start_loops(issue, env)
    print(f"idle CPU, {args.seconds:.0f} s window, all loops at once (goal: under 0.5% of a core)")
    wall, rows = idle_cpu(loops, args.seconds)
    print(f"{'loop':18} {'schedstat %':>12} {'stat %':>8} {'bytes out':>10}")
    for n, (a, b, w) in rows.items():
        print(f"{n:18} {a:12.3f} {b:8.2f} {w:10}")
    song = rows["launcher + song"][0] - rows["launcher"][0]
    print(f"music's CPU share (launcher with the song minus without): {song:.2f}% of a core")

    print(f"\nkey to screen, ms from the key written to the last byte of the change "
          f"({args.samples} samples each; goal: under 5 ms beyond the program's own waits)")
    print(f"{'change':34} {'median':>8} {'p90':>8} {'max':>8} {'waits':>8} {'beyond':>8}")

    def report(name, times, waits=0.0):
        beyond = [t - waits for t in times]
        print(f"{name:34} {percentile(times, 50):8.2f} {percentile(times, 90):8.2f} "
              f"{max(times):8.2f} {waits:8.0f} {max(beyond):8.2f}")

    def alternate(prog, keys):
        times = []
        for i in range(args.samples):
            first, last, n, _ = response(prog, keys[i % len(keys)])
            if last is not None:
                times.append(last)
        return times

    report("menu: highlight move", alternate(loops["menu"], [DOWN, UP]))
    report("pager: line step", alternate(loops["pager"], [DOWN, UP]))
    if "peer: less" in loops:
        report("peer: less line step", alternate(loops["peer: less"], [DOWN, UP]))
    report("launcher: bar move", alternate(loops["launcher"], [DOWN, UP]))
    report("launcher + song: bar move", alternate(loops["launcher + song"], [DOWN, UP]))

    # A menu change: the erase at once, then 150 ms, then a frame every 8 ms
    # (the reader of the first volume, starting at its first menu).
    frames = box_frames(issue, "QMR7")
    firsts, beyond, totals, slack = [], [], [], []
    for i in range(max(3, args.samples // 4)):
        first, last, n, arrivals = response(loops["menu"], RIGHT, quiet=0.4)
        n_frames = frames[(i + 1) % len(frames)]
        waits = 150 + 8 * n_frames
        firsts.append(first)
        totals.append(last)
        beyond.append(last - waits)
        slack.append((last - waits) / (1 + n_frames))
    print(f"{'menu change: the erase':34} {percentile(firsts, 50):8.2f} "
          f"{percentile(firsts, 90):8.2f} {max(firsts):8.2f} {0:8.0f} {max(firsts):8.2f}")
    print(f"{'menu change: the whole box':34} {percentile(totals, 50):8.2f} "
          f"{percentile(totals, 90):8.2f} {max(totals):8.2f} {'150+8n':>8} {max(beyond):8.2f}"
          f"   ({max(slack):.2f} a wait)")

    # The prompt looks at the keyboard once every four 100 ms steps; the key
    # brings the menu back (a mode switch: a clear screen).
    prompt = loops["ANSI prompt"]
    times = []
    for i in range(3):
        first, last, n, arrivals = response(prompt, b" ", quiet=0.3, until=b"\x1b[2J")
        times.append(arrivals[-1][0] if arrivals else float("nan"))
        prompt.settle(0.5)
        prompt.send(ENTER)
        prompt.settle(0.6)
    print(f"{'ANSI prompt: key to the menu':34} {percentile(times, 50):8.2f} "
          f"{percentile(times, 90):8.2f} {max(times):8.2f} {'<=400':>8} {max(times) - 400:8.2f}")

    viewer = loops["viewer"]
    first, last, n, _ = response(viewer, b" ", quiet=0.3)
    print(f"{'viewer: key to the terminal back':34} {last:8.2f} {last:8.2f} {last:8.2f} "
          f"{0:8.0f} {last:8.2f}")

    print("\npeak memory (VmHWM, after the keys above)")
    for n, p in loops.items():
        if p.alive:
            print(f"  {n:18} {p.status('VmHWM'):8} kB")
    for p in loops.values():
        p.close()


if __name__ == "__main__":
    main()
