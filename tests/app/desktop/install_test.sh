#!/usr/bin/env bash
# Installs the build given as $1 into a temporary prefix and checks what the
# desktop needs: the program, the icon in the hicolor theme (SVG and PNG) and
# a desktop entry that desktop-file-validate accepts and that hands
# orbalend:// links (password set-up) to the program.
set -euo pipefail
trap 'echo "FAIL: line $LINENO exited with $?" >&2' ERR
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/root"

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -x "$build/src/app/orbalend" ] || fail "the program is not built ($build/src/app/orbalend)"
log="$work/log"
cmake --build "$build" --target orbalend_desktop_icons >"$log" 2>&1 || { cat "$log"; fail "the icons could not be rendered"; }
cmake --install "$build" --prefix "$prefix" >"$log" 2>&1 || { cat "$log"; fail "cmake --install failed"; }

[ -x "$prefix/bin/orbalend" ] || fail "bin/orbalend missing or not executable"
cmp -s "$build/src/app/orbalend" "$prefix/bin/orbalend" || fail "bin/orbalend is not the built program"

icons="$prefix/share/icons/hicolor"
grep -q '<svg' "$icons/scalable/apps/orbalend.svg" || fail "the SVG icon is missing"
for size in 48 128 256; do
  png="$icons/${size}x${size}/apps/orbalend.png"
  [ -s "$png" ] || fail "the ${size} px icon is missing"
  # PNG signature, then the IHDR chunk with width and height (big-endian).
  [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$png is not a PNG"
  width=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n')))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "$png is ${width}x${height}, not ${size}x${size}"
done

entry="$prefix/share/applications/orbalend.desktop"
[ -f "$entry" ] || fail "the desktop entry is missing"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
else
  fail "desktop-file-validate is not installed (scripts/install-deps.sh installs desktop-file-utils)"
fi
grep -qx 'Exec=orbalend %u' "$entry" || fail "the entry does not hand the link to the program"
grep -qx 'MimeType=x-scheme-handler/orbalend;' "$entry" || fail "the entry does not claim orbalend:// links"
grep -qx 'Icon=orbalend' "$entry" || fail "the entry does not name the installed icon"
echo "installed: program, icons and desktop entry"
