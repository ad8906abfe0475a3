#!/usr/bin/env bash
# Records a scripted session, replays it to the same end state and saved state, then checks
# that a changed frame is noticed and that damaged or foreign files are refused by name.
set -euo pipefail
bin=$(realpath "$1")
script=$(realpath "$2")
out=$3
here=$(dirname "$(realpath "$0")")
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
export SDL_AUDIODRIVER=dummy
fail() { echo "replay test: $*" >&2; exit 1; }

rec="$out/session.replay"
"$here/../run_scenario.sh" "$bin" "$script" "$out/record" --seed 5 --record "$rec" >"$out/record.out" 2>&1 ||
  { cat "$out/record.out"; fail "the recorded run failed"; }

"$bin" --headless --replay "$rec" --data-dir "$out/replay-data" >"$out/replay.out" 2>&1 || { cat "$out/replay.out"; fail "the replay failed"; }
grep -q "ends in the recorded state" "$out/replay.out" || { cat "$out/replay.out"; fail "the replay did not say it ended as recorded"; }
cmp -s "$out/record/data/prefs.json" "$out/replay-data/prefs.json" || fail "the replay's saved state differs from the recording's"

# A changed frame time in the middle steps another world.
awk 'BEGIN{n=0} /^f /{n++; if (n==200) $2="0x1.1p-4"} {print}' "$rec" >"$out/changed.replay"
set +e
"$bin" --headless --replay "$out/changed.replay" >"$out/changed.out" 2>&1
status=$?
set -e
[ "$status" = 1 ] || { cat "$out/changed.out"; fail "a changed replay exited $status, expected 1"; }
grep -q "ends in another state than recorded" "$out/changed.out" || { cat "$out/changed.out"; fail "a changed replay was not reported"; }

# Damaged and foreign files: exit 2 and a message naming the problem.
printf '\x89PNG\r\n\x1a\n' >"$out/foreign.replay"
sed '1s/ 1$/ 9/' "$rec" >"$out/version.replay"
head -n -1 "$rec" >"$out/truncated.replay"
awk 'BEGIN{n=0} /^f /{n++; if (n==10) $3="nonsense"} {print}' "$rec" >"$out/damaged.replay"
sed '2s/.*/seed many/' "$rec" >"$out/seed.replay"
mkfifo "$out/fifo.replay"
while IFS='|' read -r name expected; do
  set +e
  "$bin" --headless --replay "$out/$name.replay" >"$out/$name.out" 2>&1
  status=$?
  set -e
  [ "$status" = 2 ] || { cat "$out/$name.out"; fail "$name: exit $status, expected 2"; }
  grep -qF "$expected" "$out/$name.out" || { cat "$out/$name.out"; fail "$name: expected a message with '$expected'"; }
done <<'CASES'
foreign|is not a roadcall replay
version|a replay of format 9, this game reads format 1
truncated|truncated: no end line
damaged|damaged frame 10
seed|expected 'seed N'
fifo|not a regular file
CASES
echo "replayed $(grep -c '^f ' "$rec") frames to the recorded state"
