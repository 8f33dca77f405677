"""Runs the shipped programs in pseudo-terminals of their own and watches them
as a terminal would: what they write and when, what they cost in CPU and
memory. Standard library only; used by the idle, latency and load benches."""

import os
import pty
import select
import signal
import struct
import time
import fcntl
import termios

CLK_TCK = os.sysconf("SC_CLK_TCK")

# Keys as a terminal sends them.
UP, DOWN, RIGHT, LEFT = b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D"
ENTER, ESC = b"\r", b"\x1b"

# The viewer asks which graphics the terminal has; this one has none, so it
# answers as a plain VT220 would.
DA_QUERY, DA_ANSWER = b"\x1b[c", b"\x1b[?62;22c"


def parse_args(ap):
    """Adds the build directory to a bench's arguments and parses them. Returns
    the arguments, the build's issue directory, and the environment the benches
    run its programs in: a 256-colour xterm that claims no direct colour."""
    ap.add_argument("build")
    args = ap.parse_args()
    issue = os.path.join(os.path.abspath(args.build), "issue")
    env = dict(os.environ, TERM="xterm-256color")
    env.pop("COLORTERM", None)
    return args, issue, env


class Program:
    """One program in a pty of rows x cols, started in cwd."""

    def __init__(self, argv, cwd, rows=50, cols=80, env=None, cpus=None):
        env = dict(os.environ if env is None else env)
        env.setdefault("TERM", "xterm-256color")
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
                if cpus:
                    os.sched_setaffinity(0, cpus)
                os.chdir(cwd)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.name = os.path.basename(argv[0])
        os.set_blocking(fd, False)
        self.total = 0
        self.alive = True
        self.started = time.monotonic()

    # Output ---------------------------------------------------------------

    def read_now(self):
        """Reads what is there without waiting: (bytes, time of arrival)."""
        chunks = []
        while True:
            try:
                b = os.read(self.fd, 65536)
            except BlockingIOError:
                break
            except OSError:  # EIO: the program's side is closed
                self.alive = False
                break
            if not b:
                self.alive = False
                break
            chunks.append(b)
        data = b"".join(chunks)
        self.total += len(data)
        if DA_QUERY in data:
            self.send(DA_ANSWER)
        return data, time.monotonic()

    def collect(self, quiet, limit=10.0, until=None):
        """Reads until nothing came for `quiet` seconds (or, with `until`,
        until those bytes have arrived), at most `limit` seconds. Returns the
        arrivals: a list of (time, bytes)."""
        arrivals = []
        seen = b""
        end = time.monotonic() + limit
        last = time.monotonic()
        while self.alive:
            now = time.monotonic()
            wait = min(end - now, last + quiet - now) if until is None else end - now
            if wait <= 0:
                break
            r, _, _ = select.select([self.fd], [], [], wait)
            if not r:
                continue
            data, t = self.read_now()
            if data:
                arrivals.append((t, data))
                last = t
                if until is not None:
                    seen = (seen + data)[-(len(until) + 65536):]
                    if until in seen:
                        break
        return arrivals

    def settle(self, quiet=0.5, limit=10.0):
        """Waits until the program has stopped writing."""
        return self.collect(quiet, limit)

    def send(self, keys):
        os.write(self.fd, keys)
        return time.monotonic()

    # Cost -----------------------------------------------------------------

    def tasks(self):
        try:
            return os.listdir(f"/proc/{self.pid}/task")
        except OSError:
            return []

    def cpu_by_task(self):
        """CPU time of each of the process's threads, in nanoseconds."""
        ns = {}
        for tid in self.tasks():
            try:
                with open(f"/proc/{self.pid}/task/{tid}/schedstat") as f:
                    ns[tid] = int(f.read().split()[0])
            except OSError:
                pass
        return ns

    def cpu_ns(self):
        return sum(self.cpu_by_task().values())

    def cpu_ticks(self):
        """utime + stime of /proc/<pid>/stat, in clock ticks."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def status(self, key):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
        return 0

    def close(self):
        if self.alive:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            # Drain, so a program writing its restore bytes is not blocked.
            self.collect(0.2, limit=2.0)
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)


def response(prog, keys, quiet=0.15, limit=5.0, until=None):
    """Sends keys and times what comes back: (first byte, last byte, bytes,
    arrivals), the times in ms after the keys were written."""
    prog.collect(0.02, limit=0.5)  # nothing of the previous change left
    t0 = prog.send(keys)
    arrivals = prog.collect(quiet, limit, until)
    if not arrivals:
        return None, None, 0, []
    first = (arrivals[0][0] - t0) * 1000
    last = (arrivals[-1][0] - t0) * 1000
    return first, last, sum(len(d) for _, d in arrivals), [((t - t0) * 1000, d) for t, d in arrivals]


def percentile(values, p):
    v = sorted(values)
    if not v:
        return float("nan")
    k = min(len(v) - 1, max(0, int(round(p / 100.0 * (len(v) - 1)))))
    return v[k]


def close_all(progs):
    """Ends them all at once: SIGTERM, their restore bytes read, reaped."""
    for p in progs:
        if p.alive:
            try:
                os.kill(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    end = time.monotonic() + 3.0
    poller = select.poll()
    fds = {p.fd: p for p in progs}
    for fd in fds:
        poller.register(fd, select.POLLIN)
    while time.monotonic() < end and any(p.alive for p in progs):
        for fd, _ in poller.poll(50):
            if fds[fd].alive:
                fds[fd].read_now()
            else:
                poller.unregister(fd)
    for p in progs:
        p.alive = False
        p.close()
