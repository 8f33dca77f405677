#!/usr/bin/env bash
# How fast a reader streams a large ANSI piece to a real terminal (tmux):
# a QMR7.DAT whose first logo is 5 MB of colour runs, and the time from Enter
# to the "PRESS A KEY" prompt, with the reader's own CPU time meanwhile; and
# as the peer, `cat` of the same piece's bytes into the same kind of pane,
# to a marker printed after them.
# Usage: bench/stream_piece.sh BUILD_DIR [MEGABYTES]
set -euo pipefail
build=$(cd "$1" && pwd)
mb=${2:-5}
work=$(mktemp -d)
socket=qm-stream-$$
trap 'tmux -L $socket kill-server 2>/dev/null; rm -rf "$work"' EXIT
cp "$build/issue/QMR1.DAT" "$work/"
python3 - "$work/QMR7.DAT" "$work/piece.ans" "$mb" <<'PY'
import sys
out, piece, mb = sys.argv[1], sys.argv[2], int(sys.argv[3])
head = b'\xff' * 45753  # the first logo's record starts at byte 45753
run = b''.join(b'\x1b[%d;%dm' % (30 + i % 8, 40 + (i // 8) % 8) + bytes([0xB0 + i % 3]) * 30
               for i in range(4096))
data = bytearray()
while len(head) + len(data) < mb * 1000000:
    data += run
open(out, 'wb').write(head + bytes(data) + b'\xff')
open(piece, 'wb').write(bytes(data))
PY
cpu_s() { awk '{printf "%.3f", $1 / 1e9}' "/proc/$1/schedstat"; }
# Seconds from $1 to $2, less $3 when given (a wait of the command's own).
elapsed() { python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]) - float(sys.argv[3]):.2f}')" "$1" "$2" "${3:-0}"; }

tmux -L $socket new-session -d -s s -x 80 -y 50 "cd $work && LANG=C.UTF-8 ./QMR1.DAT; sleep 60"
sleep 1
pid=$(pgrep -P "$(tmux -L $socket display -p -t s '#{pane_pid}')" -x QMR1.DAT)
tmux -L $socket send-keys -t s Right
sleep 0.5
cpu0=$(cpu_s "$pid")
start=$(date +%s.%N)
tmux -L $socket send-keys -t s Enter
until tmux -L $socket capture-pane -p -t s | grep -q "PRESS A KEY"; do sleep 0.01; done
end=$(date +%s.%N)
cpu1=$(cpu_s "$pid")
echo "reader: $mb MB piece to its prompt: $(elapsed "$start" "$end") s, the reader's CPU $(elapsed "$cpu0" "$cpu1") s"

tmux -L $socket new-window -t s "sleep 0.5; cd $work && LANG=C.UTF-8 sh -c 'cat piece.ans; printf \"\\033[0mCAT DONE\"'; sleep 60"
start=$(date +%s.%N)
until tmux -L $socket capture-pane -p -t s | grep -q "CAT DONE"; do sleep 0.01; done
end=$(date +%s.%N)
echo "peer: cat of the same $mb MB into tmux: $(elapsed "$start" "$end" 0.5) s"
