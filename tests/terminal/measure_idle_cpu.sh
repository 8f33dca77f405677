#!/bin/sh
# CPU an idle polling loop costs: the demo (kbhit and interrupt 0x33
# function 3 in a loop) sits in a tmux pane with nothing happening for
# SECONDS seconds; its user+system clock ticks come from /proc/PID/stat.
# Usage: measure_idle_cpu.sh BUILD_DIR/tests/terminal [SECONDS]
set -eu
dir=$1
secs=${2:-10}
sock=qm-idle-$$
t="tmux -L $sock -f /dev/null"
$t new-session -d -x 80 -y 25 -s idle -c "$dir" "COLORTERM=truecolor ./terminal_demo"
trap '$t kill-server 2>/dev/null || true' EXIT
sleep 1
pid=$($t capture-pane -p -t idle | sed -n 's/^pid \([0-9]*\).*/\1/p')
a=$(awk '{print $14 + $15}' /proc/"$pid"/stat)
wa=$(awk '/^voluntary_ctxt_switches/ {print $2}' /proc/"$pid"/status)
sleep "$secs"
b=$(awk '{print $14 + $15}' /proc/"$pid"/stat)
wb=$(awk '/^voluntary_ctxt_switches/ {print $2}' /proc/"$pid"/status)
hz=$(getconf CLK_TCK)
echo "idle demo: $((b - a)) ticks of 1/$hz s in $secs s" \
  "($(awk "BEGIN {printf \"%.2f\", 100 * ($b - $a) / $hz / $secs}")% of a core)," \
  "$((wb - wa)) wake-ups"
$t send-keys -t idle q
