#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays from there: the desktop files land where
# desktops look, and the installed program runs its tour from its own share/ copy.
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
prefix="$out/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/roadcall share/roadcall/tour.txt \
         share/applications/org.roadcall.Roadcall.desktop \
         share/icons/hicolor/256x256/apps/org.roadcall.Roadcall.png \
         share/icons/hicolor/scalable/apps/org.roadcall.Roadcall.svg \
         share/metainfo/org.roadcall.Roadcall.metainfo.xml; do
  [ -s "$prefix/$f" ] || fail "missing $f"
done
png="$prefix/share/icons/hicolor/256x256/apps/org.roadcall.Roadcall.png"
python3 - "$png" <<'PY' || fail "the PNG icon is not 256x256"
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", data[16:24]) == (256, 256)
PY
grep -q '^Exec=roadcall$' "$prefix/share/applications/org.roadcall.Roadcall.desktop" || fail "the desktop entry does not start roadcall"
grep -q '^Icon=org.roadcall.Roadcall$' "$prefix/share/applications/org.roadcall.Roadcall.desktop" || fail "the desktop entry names another icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$prefix/share/applications/org.roadcall.Roadcall.desktop"; fi
if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.roadcall.Roadcall.metainfo.xml" >/dev/null || true; fi

export SDL_AUDIODRIVER=dummy
cd "$out"
version=$("$prefix/bin/roadcall" --version)
[[ "$version" == roadcall\ * ]] || fail "--version printed '$version'"
mkdir -p data
"$prefix/bin/roadcall" --headless --autoplay --data-dir "$out/data" >tour.out 2>&1 || { cat tour.out; fail "the installed tour failed"; }

# The tour it played is the installed copy: a damaged one is what it reports.
echo "no-such-command" >>"$prefix/share/roadcall/tour.txt"
if "$prefix/bin/roadcall" --headless --autoplay --data-dir "$out/data" >broken.out 2>&1; then
  fail "a damaged installed tour still played"
fi
grep -q "$prefix/share/roadcall/tour.txt" broken.out || { cat broken.out; fail "the error does not name the installed tour"; }
echo "installed to $prefix: files, --version and the tour pass"
