#!/bin/sh
# Every benchmark in one go (about ten minutes; builds first):
#   bench/run_all.sh BUILD_DIR [BEFORE_BUILD_DIR]
# With a second build (an earlier version of the tree, built the same way),
# the figures a change of speed is judged by are measured on both in the
# same run, side by side: the streamed piece, the cost of a key, the
# renderer's cost and the opener's first byte.
set -e
build=${1:?usage: bench/run_all.sh BUILD_DIR [BEFORE_BUILD_DIR]}
before=${2:-}
here=$(dirname "$0")
cmake --build "$build" -j"$(nproc)"
[ -z "$before" ] || cmake --build "$before" -j"$(nproc)"
both() {
  if [ -n "$before" ]; then
    echo "-- before ($before)"
    "$@" "$before"
    echo "-- after ($build)"
  fi
  "$@" "$build"
}
echo "== ANSI interpretation: ours against libvterm"
"$build/bench/bench_ansi"
echo
echo "== Bytes to the terminal: our renderer against ncurses"
"$build/bench/bench_screen_bytes"
if [ -n "$before" ]; then
  echo "-- the renderer's cost before ($before)"
  "$before/bench/bench_screen_bytes" "pager line step" | tail -3
fi
echo
echo "== A 5 MB ANSI piece: the reader against its floor, and in tmux against tmux absorbing its UTF-8"
if [ -n "$before" ]; then
  echo "-- before ($before)"
  python3 "$here/stream_piece.py" "$before" --floor "$build/bench/bench_piece_floor"
  echo "-- after ($build)"
fi
python3 "$here/stream_piece.py" "$build"
echo
echo "== Wake-ups and CPU a key"
both python3 "$here/per_key.py"
echo
echo "== Exec to the first byte written: the opener, a reader, less"
if [ -n "$before" ]; then
  echo "-- before ($before)"
  "$build/bench/bench_first_write" "$before/issue"
  echo "-- after ($build)"
fi
"$build/bench/bench_first_write" "$build/issue"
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
