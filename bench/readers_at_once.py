#!/usr/bin/env python3
"""Readers at once: N reader builds, each in a pty of its own (80x50), all
held to two cores (CPU 0 and 1), first idle in the menu, then paging. For
each N: the CPU the readers take, and how long a key takes to be answered
(key written to the last byte of the change read back). The harness, as the
terminals would be, runs on the same two cores: a 2-core machine holds the
terminals too (--harness-apart puts it on the other cores, for comparison).

    bench/readers_at_once.py BUILD_DIR [--counts 100,400,1600,3000]
                              [--rate 2] [--seconds 8] [--harness-apart]

Paging: every reader is in an article of at least 30 line steps and gets a
line step (Down) `rate` times a second, at random moments, for `seconds`
(30 at most). Goal: input answered within 50 ms."""

import argparse
import heapq
import json
import os
import random
import re
import resource
import select
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ptyrun  # noqa: E402
from ptyrun import DOWN, ENTER, RIGHT, percentile, response  # noqa: E402

BUILDS = []  # the issue's reader programs, from the build's contents.json
CORES = {0, 1}
STEPS = 30  # line steps a reader gets at most
VOLUMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reader", "volumes")


def articles(build):
    """The (menu, item) of each article of a build, from its volume table."""
    n = int(build[3:-4])
    volume = 22 if n == 21 else n + 6
    with open(os.path.join(VOLUMES, f"QMR{volume}.h")) as f:
        text = f.read()
    table = text[text.index(".Kinds"):]
    table = table[table.index("{") + 1:table.index("};")]
    menus = re.findall(r"\{([^{}]*)\}", table)
    return [(m + 1, i + 1) for m, row in enumerate(menus)
            for i, kind in enumerate(re.findall(r"ItemKind::(\w+)", row)) if kind == "Article"]


def open_article(p, where):
    menu, item = where
    for keys in [RIGHT] * (menu - 1) + [DOWN] * (item - 1) + [ENTER]:
        p.send(keys)
        p.settle(0.3)


def pageable_article(issue, build, env):
    """The first article of a build that takes STEPS line steps down, each
    changing the screen. Only Down is sent, so that two keys read at once
    still change it (a Down and an Up would cancel out and show nothing)."""
    for where in articles(build):
        p = ptyrun.Program([os.path.join(issue, build)], issue, env=env)
        p.settle(0.5)
        open_article(p, where)
        moved = all(response(p, DOWN, quiet=0.05)[2] > 0 for _ in range(STEPS))
        ptyrun.close_all([p])
        if moved:
            return where
    raise SystemExit(f"{build}: no article of {STEPS} line steps")


class Poller:
    """epoll over many ptys: select stops at 1024 descriptors, and poll's
    cost grows with their number, which would time the harness."""

    def __init__(self, progs):
        self.fds = {p.fd: p for p in progs}
        self.epoll = select.epoll()
        for fd in self.fds:
            self.epoll.register(fd, select.EPOLLIN)

    def ready(self, seconds):
        events = self.epoll.poll(max(0.0, seconds), maxevents=len(self.fds))
        return [self.fds[fd] for fd, _ in events]

    def close(self):
        self.epoll.close()


def drain_all(progs, seconds):
    end = time.monotonic() + seconds
    poller = Poller(progs)
    while True:
        left = end - time.monotonic()
        if left <= 0:
            break
        for p in poller.ready(left):
            p.read_now()
    poller.close()


def settle_all(progs, quiet=0.5, limit=60.0, since=None, at_least=0):
    """Until none of them has written for `quiet` seconds, and each has
    written `at_least` bytes more than its count in `since`: a reader slowed
    by the others may be late with a whole screen, and a key that comes while
    it opens an article is dropped with the typeahead."""
    poller = Poller(progs)
    end = time.monotonic() + limit
    last = time.monotonic()
    behind = lambda: any(p.total - (since[i] if since else 0) < at_least
                         for i, p in enumerate(progs))
    while time.monotonic() < end and (time.monotonic() - last < quiet or behind()):
        for p in poller.ready(quiet):
            if p.read_now()[0]:
                last = time.monotonic()
    poller.close()


def cpu(progs):
    return sum(p.cpu_ns() for p in progs)


def load(progs, rate, seconds, keys):
    """Keys at random moments, `rate` a second per reader; each key's answer
    timed from its write to the last byte that follows it within a quiet
    20 ms (one frame is one write, so in practice its one read). A key with
    nothing back in 2 s is lost."""
    poller = Poller(progs)
    now = time.monotonic()
    end = now + seconds
    due = [(now + random.random() / rate, i) for i in range(len(progs))]
    heapq.heapify(due)
    pending = {}  # index -> [time written, time of the last byte or None]
    answers, lost = [], 0
    silent = []  # (reader, its byte count) at each lost key
    step = [0] * len(progs)
    # A reader's next key waits 100 ms after its last answer, so that a late
    # part of one answer is not taken for the next.
    answered = [0.0] * len(progs)
    index = {p.fd: i for i, p in enumerate(progs)}
    while True:
        now = time.monotonic()
        if now >= end and not pending:
            break
        while due and due[0][0] <= now:
            t, i = heapq.heappop(due)
            if now < end:
                if i not in pending and now - answered[i] > 0.1 and step[i] < STEPS:
                    pending[i] = [progs[i].send(keys[step[i] % len(keys)]), None]
                    step[i] += 1
                heapq.heappush(due, (now + random.expovariate(rate), i))
        # A key is answered once its output has come and gone quiet.
        for i, (t0, last) in list(pending.items()):
            if last is not None and now - last > 0.02:
                answers.append((last - t0) * 1000)
                answered[i] = now
                del pending[i]
            elif last is None and now - t0 > 2.0:
                lost += 1
                if os.environ.get("BENCH_VERBOSE"):
                    print(f"  no answer: reader {i} ({progs[i].name}), key {step[i]}, "
                          f"{t0 - (end - seconds):.2f} s in, alive {progs[i].alive}", flush=True)
                    silent.append((i, progs[i].total))
                    try:
                        pid = progs[i].pid
                        with open(f"/proc/{pid}/wchan") as f:
                            wchan = f.read()
                        with open(f"/proc/{pid}/syscall") as f:
                            sc = f.read().split()[:3]
                        print(f"  wchan {wchan} syscall {sc} cpu {progs[i].cpu_ns()}", flush=True)
                    except OSError:
                        pass
                del pending[i]
        wait = min(due[0][0] - now if due else 0.005, 0.005)
        for p in poller.ready(wait):
            data, t = p.read_now()
            i = index[p.fd]
            if data and i in pending:
                pending[i][1] = t
    poller.close()
    if silent:
        drain_all(progs, 1.0)
        for i, total in silent:
            print(f"  reader {i} wrote {progs[i].total - total} bytes after it", flush=True)
    return answers, lost


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--counts", default="100,400,1600,3000")
    ap.add_argument("--rate", type=float, default=2.0)
    ap.add_argument("--seconds", type=float, default=8.0)
    ap.add_argument("--harness-apart", action="store_true")
    args, issue, env = ptyrun.parse_args(ap)
    contents = os.path.join(os.path.dirname(issue), "generated", "contents.json")
    BUILDS.extend(s["program"] for s in json.load(open(contents, encoding="utf-8"))["sections"])
    others = set(range(os.cpu_count() or 1)) - CORES
    harness = others if args.harness_apart and others else CORES
    os.sched_setaffinity(0, harness)
    random.seed(7)
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    where = {b: pageable_article(issue, b, env) for b in BUILDS}

    print(f"readers on CPUs {sorted(CORES)}, the harness on "
          f"{'the others' if harness != CORES else 'the same'}; "
          f"paging: {args.rate:g} line steps down a second per reader, {args.seconds:g} s")
    print("CPU % is the readers' own (of one core); RssAnon is their private memory")
    print(f"{'readers':>7} {'idle CPU %':>10} {'paging CPU %':>12} {'keys':>6} {'lost':>5} "
          f"{'median ms':>9} {'p99 ms':>7} {'max ms':>7} {'RSS MB':>7} {'RssAnon MB':>10}"
          f"  p99 within 50 ms")
    for n in [int(c) for c in args.counts.split(",")]:
        progs = []
        for i in range(n):
            progs.append(ptyrun.Program([os.path.join(issue, BUILDS[i % len(BUILDS)])], issue,
                                        env=env, cpus=CORES))
            if i % 10 == 9:
                drain_all(progs, 0.05)
        settle_all(progs, quiet=1.0, at_least=5000)
        # Idle: in the menu, their waits grown to a second.
        drain_all(progs, 2.0)
        c0, t0 = cpu(progs), time.monotonic()
        drain_all(progs, 3.0)
        idle = 100.0 * (cpu(progs) - c0) / 1e9 / (time.monotonic() - t0)
        # Into an article longer than a page, then paging.
        since = [p.total for p in progs]
        for i, p in enumerate(progs):
            menu, item = where[BUILDS[i % len(BUILDS)]]
            for keys in [RIGHT] * (menu - 1) + [DOWN] * (item - 1) + [ENTER]:
                p.send(keys)
                drain_all(progs, 0.002)
        settle_all(progs, quiet=1.0, since=since, at_least=2000)
        c0, t0 = cpu(progs), time.monotonic()
        answers, lost = load(progs, args.rate, args.seconds, [DOWN])
        paging = 100.0 * (cpu(progs) - c0) / 1e9 / (time.monotonic() - t0)
        rss = sum(p.status("VmRSS") for p in progs) / 1024.0
        anon = sum(p.status("RssAnon") for p in progs) / 1024.0
        ok = answers and lost == 0 and percentile(answers, 99) <= 50.0
        print(f"{n:7} {idle:10.2f} {paging:12.2f} {len(answers):6} {lost:5} "
              f"{percentile(answers, 50):9.2f} {percentile(answers, 99):7.2f} "
              f"{max(answers) if answers else float('nan'):7.2f} {rss:7.0f} {anon:10.0f}  "
              f"{'yes' if ok else 'NO'}", flush=True)
        ptyrun.close_all(progs)


if __name__ == "__main__":
    main()
