#!/usr/bin/env bash
# The bot plays a sample of levels through the game: one JSON line each, every one won, and a
# summary; a bad level word is a usage error naming it.
set -euo pipefail
bin=$1
out=$2
shift 2
rm -rf "$out"
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy
fail() { echo "autoplay test: $*" >&2; exit 1; }

"$bin" --headless --autoplay "$@" --log "$out/log.txt" >"$out/out.txt" 2>"$out/err.txt" || { cat "$out/out.txt" "$out/err.txt"; fail "the autoplay failed"; }
cat "$out/out.txt"
[ "$(grep -c '"result": "won"' "$out/out.txt")" = "$#" ] || fail "expected $# won levels"
grep -q '"summary": true, "won": '"$#"', "not_played": 0' "$out/out.txt" || fail "no summary of $# wins"
! grep -q wall_time "$out/log.txt" || fail "wall times reached the engine log"

while IFS='|' read -r word expected; do
  set +e
  "$bin" --headless --autoplay "$word" >"$out/bad.txt" 2>&1
  status=$?
  set -e
  [ "$status" = 2 ] || { cat "$out/bad.txt"; fail "--autoplay $word: exit $status, expected 2"; }
  grep -qF "$expected" "$out/bad.txt" || { cat "$out/bad.txt"; fail "--autoplay $word: expected '$expected'"; }
done <<'CASES'
parking:41|parking has levels 1 to 40, got 41
missions:0|missions has levels 1 to 10, got 0
garage|got 'garage'
parking:x|got 'parking:x'
CASES
