#!/bin/sh
# The art tools reproduce the committed art: every .ans file under content/
# made again by tools/artgen/make_all.py, in a copy of the tools, is the
# committed file byte for byte, and no file is made that is not committed.
# Usage: art_reproduces.sh SOURCE_DIR
set -eu
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools" "$work/content/screens" "$work/content/volumes"
cp -r "$root/tools/artgen" "$work/tools/"
cp "$root/content/artists.txt" "$work/content/"
python3 "$work/tools/artgen/make_all.py" >/dev/null
(cd "$root/content" && find screens volumes -name '*.ans' | sort) >"$work/committed"
(cd "$work/content" && find screens volumes -name '*.ans' | sort) >"$work/made"
diff "$work/committed" "$work/made"
status=0
while read -r f; do
  cmp "$root/content/$f" "$work/content/$f" || status=1
done <"$work/committed"
exit $status
