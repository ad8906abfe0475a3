#!/usr/bin/env bash
# Plays one script twice with the same seed and clock and compares the two runs' logs and saved
# state byte for byte.
set -euo pipefail
bin=$1
script=$2
out=$3
here=$(dirname "$(realpath "$0")")
rm -rf "$out"
mkdir -p "$out"
for run in 1 2; do
  "$here/../run_scenario.sh" "$bin" "$script" "$out/run$run" --seed 7 --now 2026-05-01T10:00:00 >"$out/run$run.out" 2>&1 ||
    { cat "$out/run$run.out"; echo "run $run of $script failed" >&2; exit 1; }
done
status=0
for f in log.txt data/prefs.json; do
  if ! cmp -s "$out/run1/$f" "$out/run2/$f"; then
    echo "the two runs' $f differ:" >&2
    diff "$out/run1/$f" "$out/run2/$f" | head -20 >&2
    status=1
  fi
done
grep -c '^digest ' "$out/run1/log.txt" >/dev/null || { echo "no digest in the log" >&2; status=1; }
exit $status
