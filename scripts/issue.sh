#!/usr/bin/env bash
# Another issue than the tree's own, from its folder (its issue.toml, texts,
# art and song):
#
#   scripts/issue.sh build DIR   the programs and files in TREE/issue, the web
#                                edition in TREE/web (emscripten's tree in
#                                TREE/wasm)
#   scripts/issue.sh tree DIR    prints TREE
#
# TREE is build-issues/NAME, NAME the folder's name (characters other than
# letters, digits, '.', '_' and '-' as '_'): no tree of Issue Six's lies
# there, and each issue's web tree is inside its own. A tree already made
# for another folder of the same name is left alone, with a message. `make
# issue ISSUE=DIR` runs the build; JOBS and CMAKE_FLAGS are make's.
set -euo pipefail

usage() {
  echo "usage: make issue ISSUE=DIR (a folder with an issue.toml)" >&2
  exit 2
}

[[ $# -eq 2 && ($1 == build || $1 == tree) && -n $2 ]] || usage
command=$1 folder=$2
if [[ ! -f $folder/issue.toml ]]; then
  echo "$folder: no issue.toml there; make issue ISSUE=DIR takes a folder with an issue.toml" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
issue=$(cd "$folder" && pwd)
name=$(basename "$issue")
tree=build-issues/${name//[^A-Za-z0-9._-]/_}
if [[ $command == tree ]]; then
  echo "$tree"
  exit 0
fi

if [[ -f $tree/CMakeCache.txt ]]; then
  built=$(sed -n 's/^QM_ISSUE:PATH=//p' "$tree/CMakeCache.txt")
  if [[ $built != "$issue" ]]; then
    echo "$tree is the build of the issue in $built, not of $issue:" \
      "remove it, or give this folder another name" >&2
    exit 2
  fi
fi

jobs=${JOBS:-$(nproc)}
# CMAKE_FLAGS is make's, a list of options: split on blanks.
read -r -a flags <<<"${CMAKE_FLAGS:-}"
cmake -S "$source_dir" -B "$tree" -DQM_ISSUE="$issue" "${flags[@]}" >/dev/null
cmake --build "$tree" -j"$jobs"
emcmake cmake -S "$source_dir" -B "$tree/wasm" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DQM_NATIVE_BUILD="$PWD/$tree" -DQM_WEB_OUT="$PWD/$tree/web" >/dev/null
cmake --build "$tree/wasm" -j"$jobs"
echo "$folder: the issue is in $tree/issue, its web edition in $tree/web"
