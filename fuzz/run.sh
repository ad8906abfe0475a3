#!/usr/bin/env bash
# Runs one fuzz target for SECONDS on a fresh corpus grown from the seeds, keeping any crashing
# input in OUT. Prints one JSON line with the figures; exits non-zero when the target failed.
# usage: run.sh TARGET OUT SECONDS SEED_FILE_OR_DIR...
set -euo pipefail
target=$(realpath "$1")
out=$2
seconds=$3
shift 3
rm -rf "$out"
mkdir -p "$out/corpus"
for seed in "$@"; do
  if [ -d "$seed" ]; then cp "$seed"/* "$out/corpus/"; else cp "$seed" "$out/corpus/"; fi
done
name=$(basename "$target")
status=0
"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus" >"$out/log.txt" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log.txt" | tail -1)
echo "{\"bench\": \"fuzz.${name#fuzz_}\", \"value\": $(( ${runs:-0} / (seconds > 0 ? seconds : 1) )), \"unit\": \"execs/s\", \"runs\": ${runs:-0}, \"seconds\": $seconds, \"status\": $status}"
if [ "$status" -ne 0 ]; then
  tail -40 "$out/log.txt" >&2
fi
exit "$status"
