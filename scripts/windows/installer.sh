#!/usr/bin/env bash
# Makes tunora-setup.exe from a gathered Windows program folder (scripts/windows/gather.sh)
# with NSIS (scripts/windows/installer.nsi): the lists of the files it installs and its
# uninstaller removes, one by one, are written here from the folder, without the settings
# file, which the installer puts there only where none is and the uninstaller leaves.
#
# Usage: installer.sh <CMake build folder> <gathered folder> <setup.exe to write>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$1" && pwd)
bundle=$(cd "$2" && pwd)
out=$3
settings=初始化配置.ini

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$program/CMakeCache.txt")
[ -n "$version" ] || { echo "installer.sh: no project version in $program/CMakeCache.txt" >&2; exit 1; }
# Four numbers, as the installer's own version resource takes them.
IFS=. read -r -a parts <<<"$version.0.0.0"
vi_version="${parts[0]}.${parts[1]}.${parts[2]}.${parts[3]}"
[ -f "$program/tunora.ico" ] || { echo "installer.sh: no $program/tunora.ico" >&2; exit 1; }

work="$program/installer"
rm -rf "$work" && mkdir -p "$work"
cp "$program/tunora.ico" "$work/"
files="$work/files.nsh"
unfiles="$work/unfiles.nsh"
: >"$files"
: >"$unfiles"
nsis_path() { printf '%s' "${1//\//\\}"; } # a path inside $INSTDIR, the Windows way

# Folders first (parents before children), each with its files.
while read -r dir; do
    rel=${dir#"$bundle"}
    rel=${rel#/}
    if [ -z "$rel" ]; then
        echo 'SetOutPath "$INSTDIR"' >>"$files"
    else
        echo "SetOutPath \"\$INSTDIR\\$(nsis_path "$rel")\"" >>"$files"
    fi
    while read -r file; do
        name=$(basename "$file")
        [ -z "$rel" ] && [ "$name" = "$settings" ] && continue
        echo "File \"$file\"" >>"$files"
        echo "Delete \"\$INSTDIR\\$(nsis_path "${rel:+$rel/}$name")\"" >>"$unfiles"
    done < <(find "$dir" -mindepth 1 -maxdepth 1 -type f | LC_ALL=C sort)
done < <(find "$bundle" -type d | LC_ALL=C sort)
# Then the folders it made, children before parents, each only if left empty.
while read -r dir; do
    rel=${dir#"$bundle/"}
    echo "RMDir \"\$INSTDIR\\$(nsis_path "$rel")\"" >>"$unfiles"
done < <(find "$bundle" -mindepth 1 -type d | LC_ALL=C sort -r)
echo 'SetOutPath "$INSTDIR"' >>"$files"

size_kb=$(du -sk --exclude="$settings" "$bundle" | cut -f1)
rm -f "$out"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DVI_VERSION="$vi_version" -DBUNDLE="$bundle" -DBUILD="$work" -DSIZE_KB="$size_kb" \
    -DOUTFILE="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")" "$here/installer.nsi"
echo "Windows installer: $out ($(du -h "$out" | cut -f1)), $(grep -c '^File ' "$files") files into the chosen folder"
