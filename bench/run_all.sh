#!/bin/sh
# Every benchmark in one go: bench/run_all.sh BUILD_DIR (about six minutes).
# Builds what the benchmarks run first (the whole issue and the bench targets).
set -e
build=${1:?usage: bench/run_all.sh BUILD_DIR}
here=$(dirname "$0")
cmake --build "$build" -j"$(nproc)"
echo "== ANSI interpretation: ours against libvterm"
"$build/bench/bench_ansi"
echo
echo "== Bytes to the terminal: our renderer against ncurses"
"$build/bench/bench_screen_bytes"
echo
echo "== Idle CPU, key to screen, peak memory, the song's share"
python3 "$here/idle_latency.py" "$build"
echo
echo "== Readers at once on two cores"
python3 "$here/readers_at_once.py" "$build"
echo
if [ -f "$build/web/index.html" ]; then
  echo "== The web edition in headless Chromium"
  node "$here/web.mjs" "$build"
else
  echo "== The web edition: not built (make web), skipped"
fi
