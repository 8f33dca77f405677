#!/usr/bin/env bash
# Runs every fuzz target for the given seconds from seeds made of the
# project's own files, and reports executions and findings per target.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$build/fuzz-work
mkdir -p "$work"

seeds() {  # the seed files of one target
  case "$1" in
    ansi) find "$root/content" "$root/tests/ansi/fixtures" -name '*.ans' 2>/dev/null ;;
    record) ls "$build"/issue/QMR{7,8,9,10,11,12,22}.DAT 2>/dev/null; find "$root/content/volumes" -name '*.txt' 2>/dev/null | head -50 ;;
    input_decoder) find "$root/fuzz/seeds/input_decoder" -type f 2>/dev/null ;;
    mod) ls "$build"/issue/QMR23.DAT 2>/dev/null; find "$root/fuzz/seeds/mod" -type f 2>/dev/null ;;
    gif) ls "$build"/issue/QMR1{3,4,5,6,7,8,9}.DAT "$build"/issue/QMR20.DAT 2>/dev/null ;;
  esac
}

status=0
printf '%-10s %12s %10s %s\n' target executions findings corpus
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  corpus=$work/corpus-$name
  mkdir -p "$corpus" "$work/findings-$name"
  seeds "$name" | while read -r f; do [ -f "$f" ] && cp -n "$f" "$corpus/" 2>/dev/null; done
  log=$work/$name.log
  "$bin" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$work/findings-$name/" "$corpus" >"$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  findings=$(find "$work/findings-$name" -type f | wc -l)
  printf '%-10s %12s %10s %s\n' "$name" "${execs:-?}" "$findings" "$(ls "$corpus" | wc -l) files"
  if [ "$rc" -ne 0 ] || [ "$findings" -ne 0 ]; then
    status=1
    tail -n 30 "$log"
  fi
done
exit $status
