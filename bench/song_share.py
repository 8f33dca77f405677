#!/usr/bin/env python3
"""The intro song's cost in the opener against the library alone, and what
stopping it puts before the closing screen, all in one run:

- the opener with the song (answer Y) in a pty, on SDL's dummy driver (it
  pulls the mix at the device's pace, as a sound card would): the CPU of all
  its threads (schedstat) over --seconds once it has started, and the audio
  threads' wake-ups a second (their context switches);
- the peer: bench_minimod --paced, the bare library alone playing the same
  song at the same rate, a block of the device's 8192 frames at a time with
  a sleep until the next is due, over --seconds, taken in turn with the
  opener's windows (median); beside it the library in a tight loop (best),
  which has warm caches and wakes for nothing;
- Esc at the launcher to the first byte of the closing screen, with the
  song and without it (answer N): the difference is the song's stop.

    bench/song_share.py BUILD_DIR [--seconds 20] [--rounds 3]"""

import argparse
import os
import re
import select
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ptyrun  # noqa: E402
from ptyrun import ESC  # noqa: E402


def switches(p, tid):
    try:
        with open(f"/proc/{p.pid}/task/{tid}/status") as f:
            text = f.read()
    except OSError:
        return 0
    return sum(int(n) for n in re.findall(r"ctxt_switches:\s+(\d+)", text))


def opener(issue, env, answer):
    p = ptyrun.Program([os.path.join(issue, "opener")], issue, rows=25, env=env)
    p.settle(0.5)
    p.send(answer)
    # The opener waits 750 ms after the answer, then draws the launcher.
    p.settle(1.2)
    return p


def share(issue, env, seconds):
    """The opener's CPU with the song, as a share of a core, and the audio
    threads' wake-ups a second."""
    p = opener(issue, env, b"Y")
    time.sleep(2.0)  # the song's start is over
    main = str(p.pid)
    cpu0, sw0 = p.cpu_by_task(), {t: switches(p, t) for t in p.tasks() if t != main}
    t0 = time.monotonic()
    while time.monotonic() < t0 + seconds:
        p.read_now()
        time.sleep(0.2)
    wall = time.monotonic() - t0
    cpu1, sw1 = p.cpu_by_task(), {t: switches(p, t) for t in p.tasks() if t != main}
    ptyrun.close_all([p])
    ns = sum(v - cpu0.get(t, 0) for t, v in cpu1.items())
    wakes = sum(v - sw0.get(t, 0) for t, v in sw1.items())
    return 100.0 * ns / 1e9 / wall, wakes / wall


def library_share(build, seconds=None):
    argv = [os.path.join(build, "bench", "bench_minimod")]
    if seconds:
        argv += ["--paced", str(seconds), "8192"]
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    return float(re.findall(r"([\d.]+)% of a core" if seconds else
                            r"the bare library's share of a core: ([\d.]+)%", out)[-1])


def stop_wait(issue, env, answer):
    """Esc at the launcher to the closing screen's first byte, in ms."""
    p = opener(issue, env, answer)
    time.sleep(1.0)
    p.collect(0.05, limit=1.0)
    t0 = p.send(ESC)
    first = None
    while first is None and time.monotonic() < t0 + 10.0:
        select.select([p.fd], [], [], 0.5)
        data, t = p.read_now()
        if data:
            first = t
    ptyrun.close_all([p])
    return (first - t0) * 1000 if first else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=20.0)
    ap.add_argument("--rounds", type=int, default=3)
    args, issue, env = ptyrun.parse_args(ap)
    env["SDL_AUDIODRIVER"] = "dummy"
    build = os.path.dirname(issue)
    shares, wakes, paced, tight = [], [], [], []
    for _ in range(args.rounds):
        tight.append(library_share(build))
        paced.append(library_share(build, args.seconds))
        s, w = share(issue, env, args.seconds)
        shares.append(s)
        wakes.append(w)
    song, lib, loop = statistics.median(shares), statistics.median(paced), min(tight)
    print(f"the song in the opener ({args.seconds:.0f} s, median of {args.rounds})   "
          f"{song:.3f}% of a core, {statistics.median(wakes):.1f} audio wake-ups a second")
    print(f"peer: the bare library at the same rate, paced (median)   {lib:.3f}% of a core; "
          f"the song {song / lib:.2f}x (goal: 1.5x)")
    print(f"      the bare library in a tight loop (best)   {loop:.3f}% of a core; "
          f"the song {song / loop:.2f}x")
    with_song = [stop_wait(issue, env, b"Y") for _ in range(args.rounds)]
    without = [stop_wait(issue, env, b"N") for _ in range(args.rounds)]
    print(f"Esc to the closing screen: with the song {statistics.median(with_song):.1f} ms, "
          f"without {statistics.median(without):.1f} ms (medians of {args.rounds})")


if __name__ == "__main__":
    main()
