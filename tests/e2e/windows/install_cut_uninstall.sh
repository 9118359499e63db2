#!/usr/bin/env bash
# tunora-setup.exe under Wine as a user runs it: silently (/S) into a folder named in Chinese,
# where the installed tunora.exe starts, writes its settings file beside itself and cuts a
# song (first_run_cut.sh, run in place); an upgrade over it keeps the settings file and the
# ringtone; the silent uninstaller takes away every file and registry entry it put there and
# leaves the user's files. A default program the user chose for .mp3 is never touched.
#
# Usage: install_cut_uninstall.sh <tunora-setup.exe> <the gathered program folder it was made from>
# Needs DISPLAY and WINEPREFIX set up (scripts/windows/wine.sh); run from the build folder, the
# screenshots and logs go to e2e-artifacts/windows/.
set -euo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bundle=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
artifacts="$PWD/e2e-artifacts/windows"
mkdir -p "$artifacts"

log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
fail() {
    log "FAIL: $*"
    import -window root "$artifacts/install-failure.png" 2>/dev/null || true
    exit 1
}
wait_for() { # seconds what command...
    local seconds=$1 what=$2 i
    shift 2
    for ((i = 0; i < seconds * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    fail "no $what in $seconds s"
}

# The installation folder, a Windows path and where this machine sees it.
win_folder='C:\音乐工具\歌曲'
folder="$WINEPREFIX/drive_c/音乐工具/歌曲"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tunora'
app_key='HKCU\Software\Classes\Applications\tunora.exe'
formats=(mp3 wma wav flac ogg m4a)

# reg query's text, in UTF-8 whatever the console's code page: exported as UTF-16 and decoded.
reg_text() { # key
    local file
    file=$(mktemp "${TMPDIR:-/tmp}/tunora-reg.XXXXXX")
    if wine reg export "$1" "$(winepath -w "$file")" /y >/dev/null 2>&1; then
        iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
    fi
    rm -f "$file"
}
has_key() { wine reg query "$1" >/dev/null 2>&1; }
# The files under the installation folder, relative to it, sorted.
listing() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

# A user who chose their own player for .mp3 keeps it through install and uninstall.
wine reg add 'HKCU\Software\Classes\.mp3' /ve /d WMP11.AssocFile.MP3 /f >/dev/null 2>&1
mp3_default() { reg_text 'HKCU\Software\Classes\.mp3' | grep -x '@="WMP11.AssocFile.MP3"' >/dev/null; }

log "installing silently into $win_folder"
wine "$setup" /S "/D=$win_folder" || fail "the installer failed ($?)"
wineserver -w
[ -f "$folder/tunora.exe" ] || fail "no tunora.exe in $folder"

# Every file of the program, the settings template and the uninstaller; nothing else.
expected=$( (listing "$bundle"; echo uninstall.exe) | LC_ALL=C sort)
[ "$(listing "$folder")" = "$expected" ] ||
    fail "the installed files differ from the program's: $(diff <(echo "$expected") <(listing "$folder") | tr '\n' ' ')"
cmp -s "$bundle/tunora.exe" "$folder/tunora.exe" || fail "the installed tunora.exe is not the built one"
ls "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/'Start Menu'/Programs/Tunora.lnk >/dev/null 2>&1 ||
    fail "no Start menu entry"

entry=$(reg_text "$uninstall_key")
for line in '"DisplayName"="Tunora"' '"Publisher"="Wenlo"' '"DisplayVersion"="[0-9.]*"' \
    '"InstallLocation"="C:\\\\音乐工具\\\\歌曲"' '"UninstallString"="\\"C:\\\\音乐工具\\\\歌曲\\\\uninstall.exe\\""' \
    '"QuietUninstallString"="\\"C:\\\\音乐工具\\\\歌曲\\\\uninstall.exe\\" /S"' \
    '"DisplayIcon"="C:\\\\音乐工具\\\\歌曲\\\\tunora.exe,0"' '"EstimatedSize"=dword:0000[0-9a-f]*'; do
    grep -qx "$line" <<<"$entry" || fail "Apps & features entry lacks $line: $entry"
done
app=$(reg_text "$app_key")
grep -qx '@="\\"C:\\\\音乐工具\\\\歌曲\\\\tunora.exe\\" \\"%1\\""' <<<"$app" || fail "no open command: $app"
for ext in "${formats[@]}"; do
    grep -qx "\".$ext\"=\"\"" <<<"$app" || fail "SupportedTypes lacks .$ext"
    has_key "HKCU\\Software\\Classes\\.$ext\\OpenWithList\\tunora.exe" || fail "no OpenWithList entry for .$ext"
    reg_text "HKCU\\Software\\Classes\\.$ext\\OpenWithProgids" | grep -q '^"Tunora.AudioFile"=' ||
        fail "no OpenWithProgids entry for .$ext"
done
mp3_default || fail "the install changed the user's default program for .mp3"
log "installed: $(listing "$folder" | wc -l) files, the Start menu entry, Apps & features and Open with for ${formats[*]}"

log "the installed program's first start, play, mark and cut"
bash "$here/first_run_cut.sh" "$folder" --in-place || fail "the installed program did not cut"
# Its process ends with the prefix's others, as closing the window would.
wineserver -k 2>/dev/null || true
wineserver -w
settings_before=$(sha256sum <"$folder/初始化配置.ini")
ringtone_before=$(sha256sum <"$folder/[铃声]晴天.mp3")

log "upgrading over it"
wine "$setup" /S || fail "the upgrade failed ($?)"
wineserver -w
[ "$(sha256sum <"$folder/初始化配置.ini")" = "$settings_before" ] || fail "the upgrade changed the settings file"
[ "$(sha256sum <"$folder/[铃声]晴天.mp3")" = "$ringtone_before" ] || fail "the upgrade changed the ringtone"
user_files=$(printf '%s\n' '[铃声]晴天.mp3' 初始化配置.ini 晴天.mp3 | LC_ALL=C sort)
expected=$( (listing "$bundle" | grep -vx 初始化配置.ini; echo uninstall.exe; echo "$user_files") | LC_ALL=C sort)
[ "$(listing "$folder")" = "$expected" ] ||
    fail "after the upgrade: $(diff <(echo "$expected") <(listing "$folder") | tr '\n' ' ')"

log "uninstalling silently"
wine "$folder/uninstall.exe" /S || fail "the uninstaller failed ($?)"
# It runs on from a copy of itself and returns at once.
uninstalled() { [ ! -e "$folder/uninstall.exe" ] && ! has_key "$uninstall_key"; }
wait_for 60 'uninstall' uninstalled
wineserver -w
[ "$(listing "$folder")" = "$user_files" ] ||
    fail "the uninstaller left or took the wrong files: $(listing "$folder" | tr '\n' ' ')"
[ -z "$(find "$folder" -mindepth 1 -type d)" ] || fail "folders left: $(find "$folder" -mindepth 1 -type d)"
! has_key "$app_key" || fail "$app_key is left"
! has_key 'HKCU\Software\Classes\Tunora.AudioFile' || fail "the Tunora.AudioFile type is left"
for ext in "${formats[@]}"; do
    ! has_key "HKCU\\Software\\Classes\\.$ext\\OpenWithList\\tunora.exe" || fail "the OpenWithList entry for .$ext is left"
    ! reg_text "HKCU\\Software\\Classes\\.$ext\\OpenWithProgids" | grep -q Tunora || fail "the OpenWithProgids entry for .$ext is left"
done
mp3_default || fail "the uninstall changed the user's default program for .mp3"
! ls "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/'Start Menu'/Programs/Tunora.lnk >/dev/null 2>&1 ||
    fail "the Start menu entry is left"
log "PASS: uninstalled; left are the user's $(echo "$user_files" | tr '\n' ' ')"
