#!/usr/bin/env bash
# The number boxes of the 剪切工具 frame draw their digits under Wine in a Chinese locale, where
# Wine's MS Shell Dlg is a font whose glyph bounds are far taller than its lines: the defaults
# 0.2 (编辑框2) and 3 (编辑框5) show, and digits typed into 编辑框3 change its pixels. The boxes
# are found in a screenshot by their shape (box_pixels.py).
#
# Usage: number_boxes.sh <unpacked program folder>
# Needs DISPLAY and WINEPREFIX set up (scripts/windows/wine.sh); screenshots go to
# e2e-artifacts/windows/ under the current folder.
set -euo pipefail
bundle=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
artifacts="$PWD/e2e-artifacts/windows"
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/tunora-wine-boxes.XXXXXX")
program_pid=""

log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    # The program's Windows process may outlive the one started here: end the prefix's.
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    log "FAIL: $*"
    import -window root "$artifacts/number-boxes-failure.png" 2>/dev/null || true
    exit 1
}

cp -r "$bundle" "$work/program"
log "starting tunora.exe under Wine in a Chinese locale"
(cd "$work" && exec env LC_ALL=zh_CN.UTF-8 wine "$work/program/tunora.exe" >"$work/tunora.log" 2>&1) &
program_pid=$!
for _ in $(seq 900); do
    win=$(xdotool search --name Clipvane 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "no main window in 90 s"
sleep 2
shot="$artifacts/number-boxes.png"
import -window root "$shot"
read -r x y < <(python3 "$here/box_pixels.py" locate "$shot") || fail "the number boxes are not found"
log "编辑框3 is at $x,$y"
convert "$shot" -crop "180x60+$((x - 8))+$((y - 4))" +repage -scale 300% "$artifacts/number-boxes-zoomed.png"

ink() { python3 "$here/box_pixels.py" ink "$1" "$2" "$3" "$4" "$5"; }
step=$(ink "$shot" $((x + 136)) "$y" 24 24)
lead=$(ink "$shot" $((x + 136)) $((y + 32)) 16 24)
log "dark pixels: 0.2 in 编辑框2: $step, 3 in 编辑框5: $lead"
[ "$step" -ge 5 ] || fail "0.2 is not drawn in 编辑框2 ($step dark pixels)"
[ "$lead" -ge 3 ] || fail "3 is not drawn in 编辑框5 ($lead dark pixels)"

xdotool mousemove $((x + 20)) $((y + 12)) click 1
sleep 0.5
import -window root "$work/before.png"
xdotool type --delay 100 8888
sleep 0.7
typed="$artifacts/number-boxes-typed.png"
import -window root "$typed"
changed=$(python3 "$here/box_pixels.py" changed "$work/before.png" "$typed" "$x" "$y" 40 24)
digits=$(ink "$typed" "$x" "$y" 40 24)
log "typing 8888 into 编辑框3 changed $changed pixels; $digits are dark"
[ "$changed" -ge 40 ] && [ "$digits" -ge 15 ] || fail "8888 typed into 编辑框3 is not drawn"
log "PASS"
