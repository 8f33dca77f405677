#!/usr/bin/env bash
# How fast a reader streams a large ANSI piece to a real terminal (tmux):
# a QMR7.DAT whose first logo is 5 MB of colour runs, and the time from Enter
# to the "PRESS A KEY" prompt.
# Usage: bench/stream_piece.sh BUILD_DIR [MEGABYTES]
set -euo pipefail
build=$(cd "$1" && pwd)
mb=${2:-5}
work=$(mktemp -d)
socket=qm-stream-$$
trap 'tmux -L $socket kill-server 2>/dev/null; rm -rf "$work"' EXIT
cp "$build/issue/QMR1.DAT" "$work/"
python3 - "$work/QMR7.DAT" "$mb" <<'PY'
import sys
out, mb = sys.argv[1], int(sys.argv[2])
data = bytearray(b'\xff' * 45753)  # the first logo's record starts at byte 45753
run = b''.join(b'\x1b[%d;%dm' % (30 + i % 8, 40 + (i // 8) % 8) + bytes([0xB0 + i % 3]) * 30
               for i in range(4096))
while len(data) < mb * 1000000:
    data += run
open(out, 'wb').write(bytes(data) + b'\xff')
PY
tmux -L $socket new-session -d -s s -x 80 -y 50 "cd $work && LANG=C.UTF-8 ./QMR1.DAT; sleep 60"
sleep 1
tmux -L $socket send-keys -t s Right
sleep 0.5
start=$(date +%s.%N)
tmux -L $socket send-keys -t s Enter
until tmux -L $socket capture-pane -p -t s | grep -q "PRESS A KEY"; do sleep 0.02; done
end=$(date +%s.%N)
python3 -c "import sys; s=float(sys.argv[2])-float(sys.argv[1]); print(f'{sys.argv[3]} MB piece to its prompt: {s:.2f} s, {float(sys.argv[3])/s:.1f} MB/s')" "$start" "$end" "$mb"
