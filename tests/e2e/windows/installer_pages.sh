#!/usr/bin/env bash
# tunora-setup.exe under Wine with its pages, as a user clicks through them, each page kept as
# a screenshot: welcome, the folder (%LOCALAPPDATA%\Programs\Tunora offered), the finish page,
# whose "Run Tunora" starts the installed program; then the uninstaller's pages and its
# message that the user's settings file stays (left open). Driven with the keyboard (xdotool).
#
# Usage: installer_pages.sh <tunora-setup.exe>
# Needs DISPLAY and WINEPREFIX set up (scripts/windows/wine.sh); run from the build folder, the
# screenshots go to e2e-artifacts/windows/installer-*.png.
set -euo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
artifacts="$PWD/e2e-artifacts/windows"
mkdir -p "$artifacts"
setup_pid=""
uninstall_pid=""

log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
shot() { import -window root "$artifacts/installer-$1.png" 2>/dev/null || true; }
fail() {
    log "FAIL: $*"
    shot failure
    exit 1
}
cleanup() {
    local pid
    for pid in $setup_pid $uninstall_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT
wait_for() { # seconds what command...
    local seconds=$1 what=$2 i
    shift 2
    for ((i = 0; i < seconds * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    fail "no $what in $seconds s"
}
window_named() { xdotool search --name "$1" 2>/dev/null | head -n1; }
has_window() { [ -n "$(window_named "$1")" ]; }
key() { # window keys...
    local win=$1
    shift
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key --delay 150 "$@"
    sleep 1.5
}

win_folder="$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')\Programs\Tunora"
folder=$(winepath -u "$win_folder")

# Windows links its dialog font to CJK fonts for the names it cannot draw (the settings
# file's, in the uninstaller's message); this prefix links it to WenQuanYi Micro Hei.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
    /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1 || true

log "the installer's pages"
wine "$setup" >/dev/null 2>&1 &
setup_pid=$!
wait_for 60 'installer window' has_window 'Tunora Setup'
win=$(window_named 'Tunora Setup')
sleep 2
shot 1-welcome
key "$win" Return
shot 2-folder
key "$win" Return
wait_for 60 'installed program' test -f "$folder/uninstall.exe"
sleep 2
shot 3-finish
# Finish, with "Run Tunora" ticked: the installed program starts.
key "$win" Return
wait_for 90 'the installed program' has_window Clipvane
sleep 3
import -window root "$artifacts/installed-program.png" 2>/dev/null || true
wait "$setup_pid" 2>/dev/null || true
setup_pid=""
[ -f "$folder/初始化配置.ini" ] || fail "no settings file beside the installed program"
# Its process ends with the prefix's others, as closing the window would.
wineserver -k 2>/dev/null || true
wineserver -w

log "the uninstaller's pages"
wine "$win_folder\\uninstall.exe" >/dev/null 2>&1 &
uninstall_pid=$!
wait_for 60 'uninstaller window' has_window 'Tunora Uninstall'
win=$(window_named 'Tunora Uninstall')
sleep 2
shot 4-uninstall
key "$win" Return
# The message that the user's files stay, over the uninstaller's page.
wait_for 60 'uninstalled program' test ! -e "$folder/tunora.exe"
sleep 2
shot 5-kept-files
[ -f "$folder/初始化配置.ini" ] || fail "the uninstaller took the settings file"
[ ! -e "$folder/uninstall.exe" ] || fail "the uninstaller is left"
# The message waits for its OK; the uninstaller ends with the prefix's programs.
wineserver -k 2>/dev/null || true
wineserver -w
log "PASS: screenshots in $artifacts/installer-*.png and installed-program.png"
