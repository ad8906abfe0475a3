#!/usr/bin/env bash
# Runs one scenario script on a fresh data dir: `#@ prefs KEY KIND VALUE` lines preset saved
# state, `#@ args ...` lines add command-line arguments, as do any arguments after the output
# dir. Screenshots land in the output dir.
set -euo pipefail
bin=$(realpath "$1")
script=$(realpath "$2")
out=$3
shift 3
rm -rf "$out"
mkdir -p "$out/data"
args=("$@")
while IFS= read -r line; do
  case "$line" in
    "#@ prefs "*)
      read -r -a words <<<"${line#\#@ prefs }"
      "$bin" prefs --data-dir "$out/data" set "${words[@]}"
      ;;
    "#@ args "*)
      read -r -a words <<<"${line#\#@ args }"
      args+=("${words[@]}")
      ;;
  esac
done <"$script"
cd "$out"
export SDL_AUDIODRIVER=dummy
exec "$bin" --headless --data-dir "$out/data" --log "$out/log.txt" --script "$script" "${args[@]}"
