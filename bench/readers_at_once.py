#!/usr/bin/env python3
"""Readers at once: N reader builds, each in a pty of its own (80x50), all
held to a few cores (`--cores`, 2 by default: the least busy ones when the
run starts, or those named by `--cpus`), first idle in the menu, then
paging. For each N: the CPU the readers take, and how long a key takes to be
answered (key written to the last byte of the change read back). The
harness, as the terminals would be, runs on the same cores: a 2-core machine
holds the terminals too (--harness-apart puts it on the other cores, for
comparison).

    bench/readers_at_once.py BUILD_DIR [--counts 100,400,1600,3000]
                              [--rate 2] [--seconds 8] [--cores 2 | --cpus 0,1]
                              [--harness-apart]

Paging: every reader is in an article of at least 30 line steps and gets a
line step (Down) `rate` times a second, at random moments, for `seconds`
(30 at most). Goal: input answered within 50 ms. The harness keeps one
epoll over every pty, each registered once: its own cost grows with the
readers' number, not with its square."""

import argparse
import heapq
import json
import os
import random
import resource
import select
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ptyrun  # noqa: E402
from ptyrun import DOWN, ENTER, RIGHT, percentile, response  # noqa: E402

STEPS = 30  # line steps a reader gets at most


def sections(issue):
    """Each reader program of the build and the (menu, item) of its
    articles, from the build's contents.json."""
    contents = os.path.join(os.path.dirname(issue), "generated", "contents.json")
    with open(contents, encoding="utf-8") as f:
        issue_sections = json.load(f)["sections"]
    return {s["program"]: [(m + 1, i + 1) for m, menu in enumerate(s["menus"])
                           for i, item in enumerate(menu["items"]) if item["kind"] == "article"]
            for s in issue_sections}


def idle_cpus(count, seconds=1.0):
    """The `count` processors that were least busy over `seconds`."""
    def sample():
        with open("/proc/stat") as f:
            rows = [line.split() for line in f if line.startswith("cpu") and line[3].isdigit()]
        return {int(r[0][3:]): (int(r[4]) + int(r[5]), sum(int(v) for v in r[1:])) for r in rows}
    a = sample()
    time.sleep(seconds)
    b = sample()
    allowed = os.sched_getaffinity(0)
    idle = {c: (b[c][0] - a[c][0]) / max(1, b[c][1] - a[c][1]) for c in b if c in allowed}
    return set(sorted(idle, key=idle.get, reverse=True)[:count])


def open_article(p, where):
    menu, item = where
    for keys in [RIGHT] * (menu - 1) + [DOWN] * (item - 1) + [ENTER]:
        p.send(keys)
        p.settle(0.3)


def pageable_article(issue, build, where_all, env):
    """The first article of a build that takes STEPS line steps down, each
    changing the screen. Only Down is sent, so that two keys read at once
    still change it (a Down and an Up would cancel out and show nothing)."""
    for where in where_all:
        p = ptyrun.Program([os.path.join(issue, build)], issue, env=env)
        p.settle(0.5)
        open_article(p, where)
        moved = all(response(p, DOWN, quiet=0.05)[2] > 0 for _ in range(STEPS))
        ptyrun.close_all([p])
        if moved:
            return where
    raise SystemExit(f"{build}: no article of {STEPS} line steps")


class Poller:
    """One epoll over every pty, each registered once: select stops at 1024
    descriptors, and building a poll per wait would time the harness."""

    def __init__(self):
        self.fds = {}
        self.epoll = select.epoll()

    def add(self, p):
        self.fds[p.fd] = p
        self.epoll.register(p.fd, select.EPOLLIN)

    def ready(self, seconds):
        events = self.epoll.poll(max(0.0, seconds), maxevents=max(1, len(self.fds)))
        return [self.fds[fd] for fd, _ in events]

    def close(self):
        self.epoll.close()


def drain_all(poller, seconds):
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            break
        for p in poller.ready(left):
            p.read_now()


def settle_all(poller, progs, quiet=0.5, limit=60.0, since=None, at_least=0):
    """Until none of them has written for `quiet` seconds, and each has
    written `at_least` bytes more than its count in `since`: a reader slowed
    by the others may be late with a whole screen, and a key that comes while
    it opens an article is dropped with the typeahead."""
    end = time.monotonic() + limit
    last = time.monotonic()
    behind = lambda: any(p.total - (since[i] if since else 0) < at_least
                         for i, p in enumerate(progs))
    while time.monotonic() < end and (time.monotonic() - last < quiet or behind()):
        for p in poller.ready(quiet):
            if p.read_now()[0]:
                last = time.monotonic()


def cpu(progs):
    return sum(p.cpu_ns() for p in progs)


def load(poller, progs, rate, seconds, keys):
    """Keys at random moments, `rate` a second per reader; each key's answer
    timed from its write to the last byte that follows it within a quiet
    20 ms (one frame is one write, so in practice its one read). A key with
    nothing back in 2 s is lost."""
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
    if silent:
        drain_all(poller, 1.0)
        for i, total in silent:
            print(f"  reader {i} wrote {progs[i].total - total} bytes after it", flush=True)
    return answers, lost


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--counts", default="100,400,1600,3000")
    ap.add_argument("--rate", type=float, default=2.0)
    ap.add_argument("--seconds", type=float, default=8.0)
    ap.add_argument("--cores", type=int, default=2)
    ap.add_argument("--cpus", help="the processors to hold the readers to, e.g. 0,1")
    ap.add_argument("--harness-apart", action="store_true")
    args, issue, env = ptyrun.parse_args(ap)
    where_all = sections(issue)
    builds = list(where_all)
    cores = ({int(c) for c in args.cpus.split(",")} if args.cpus else idle_cpus(args.cores))
    others = os.sched_getaffinity(0) - cores
    harness = others if args.harness_apart and others else cores
    os.sched_setaffinity(0, harness)
    random.seed(7)
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    where = {b: pageable_article(issue, b, where_all[b], env) for b in builds}

    print(f"readers on CPUs {sorted(cores)}, the harness on "
          f"{'the others' if harness != cores else 'the same'}; "
          f"paging: {args.rate:g} line steps down a second per reader, {args.seconds:g} s")
    print("CPU % is the readers' own (of one core); RssAnon is their private memory")
    print(f"{'readers':>7} {'start s':>7} {'idle CPU %':>10} {'paging CPU %':>12} {'keys':>6} "
          f"{'lost':>5} {'median ms':>9} {'p99 ms':>7} {'max ms':>7} {'RSS MB':>7} "
          f"{'RssAnon MB':>10}  p99 within 50 ms")
    for n in [int(c) for c in args.counts.split(",")]:
        poller = Poller()
        progs = []
        t_start = time.monotonic()
        for i in range(n):
            p = ptyrun.Program([os.path.join(issue, builds[i % len(builds)])], issue,
                               env=env, cpus=cores)
            progs.append(p)
            poller.add(p)
            if i % 10 == 9:
                drain_all(poller, 0.05)
        settle_all(poller, progs, quiet=1.0, at_least=5000)
        started = time.monotonic() - t_start
        # Idle: in the menu.
        drain_all(poller, 2.0)
        c0, t0 = cpu(progs), time.monotonic()
        drain_all(poller, 3.0)
        idle = 100.0 * (cpu(progs) - c0) / 1e9 / (time.monotonic() - t0)
        # Into an article longer than a page, then paging.
        since = [p.total for p in progs]
        for i, p in enumerate(progs):
            menu, item = where[builds[i % len(builds)]]
            for keys in [RIGHT] * (menu - 1) + [DOWN] * (item - 1) + [ENTER]:
                p.send(keys)
                drain_all(poller, 0.002)
        settle_all(poller, progs, quiet=1.0, since=since, at_least=2000)
        c0, t0 = cpu(progs), time.monotonic()
        answers, lost = load(poller, progs, args.rate, args.seconds, [DOWN])
        paging = 100.0 * (cpu(progs) - c0) / 1e9 / (time.monotonic() - t0)
        rss = sum(p.status("VmRSS") for p in progs) / 1024.0
        anon = sum(p.status("RssAnon") for p in progs) / 1024.0
        ok = answers and lost == 0 and percentile(answers, 99) <= 50.0
        print(f"{n:7} {started:7.1f} {idle:10.2f} {paging:12.2f} {len(answers):6} {lost:5} "
              f"{percentile(answers, 50):9.2f} {percentile(answers, 99):7.2f} "
              f"{max(answers) if answers else float('nan'):7.2f} {rss:7.0f} {anon:10.0f}  "
              f"{'yes' if ok else 'NO'}", flush=True)
        poller.close()
        ptyrun.close_all(progs)


if __name__ == "__main__":
    main()
