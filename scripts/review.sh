#!/usr/bin/env bash
# Renders the issue's art for a person to look at: every ANSI screen and
# piece to PNG with ansilove (the menu pictures in the 80x50 font they are
# shown in), and the VGA pictures as the GIFs they ship as, with a PNG copy
# beside each made by scripts/gif2png.py.
#   scripts/review.sh SOURCE_ROOT ISSUE_DIR OUT_DIR
set -euo pipefail
root=$1 issue=$2 out=$3
mkdir -p "$out"
for ans in "$root"/content/screens/*.ans "$root"/content/volumes/*/*.ans; do
  name=$(basename "$ans" .ans)
  case $ans in
    */volumes/*) name="$(basename "$(dirname "$ans")")_$name" ;;
  esac
  font=80x25
  case $name in menu_*) font=80x50 ;; esac
  ansilove -q -f "$font" -o "$out/$name.png" "$ans" >/dev/null
done
for pic in "$issue"/QMR1[3-9].DAT "$issue"/QMR20.DAT; do
  name=$(basename "$pic" .DAT)
  cp "$pic" "$out/$name.gif"
  python3 "$root/scripts/gif2png.py" "$out/$name.gif" "$out/$name.png"
done
echo "review: $(ls "$out" | wc -l) files in $out"
