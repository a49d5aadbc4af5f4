#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix: an older version installed silently and
# this one over it, which must replace it in place; what it put there (the program, the
# Start-menu shortcut with the program's icon, the Add/Remove Programs entry); the program
# started once from its shortcut, shown, rendered and closed; then the silent uninstall, after
# which (and a restart, which removes the uninstaller's copy of itself from Temp, as on Windows)
# the prefix holds what it held before.
# Usage: check-windows-installer.sh CROSS_BUILD QUORLE_E2E   (after cpack -G NSIS in CROSS_BUILD)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 CROSS_BUILD QUORLE_E2E" >&2; exit 2; }
cross=$(cd "$1" && pwd)
e2e=$2
run=$cross/wine-run-install
export WINEPREFIX=$cross/wine-prefix-install
work=$cross/installer-check
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$cross/CPackConfig.cmake")
installer=$cross/quorle-$version-win32.exe
older_version=0.9.0.0
program_dir='C:\Program Files\quorle'
menu_dir='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\quorle'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

fail() { echo "check-windows-installer: $*" >&2; exit 1; }
unix_path() { "$run" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
value() { "$run" reg query "$uninstall_key\\quorle" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"; }

# Every file of drive C: and every key and value of the machine's and the user's software, but
# for Wine's own (HKCU\Software\Wine, which it changes as it runs).
snapshot() {
    (cd "$WINEPREFIX/drive_c" && find . | LC_ALL=C sort)
    for root in 'HKLM\Software' 'HKCU\Software'; do
        "$run" reg export "$root" "$work/export.reg" /y >/dev/null 2>&1
        iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r' |
            awk '/^\[/ { skip = index($0, "[HKEY_CURRENT_USER\\Software\\Wine") == 1 } !skip'
    done
}

[ -f "$installer" ] || fail "no $installer: run cpack -G NSIS in $cross first"
if wineserver -k 2>/dev/null; then wineserver -w; fi
rm -rf "$WINEPREFIX" "$work"
mkdir -p "$work"
"$run" cmd /c exit
snapshot >"$work/before.txt"

# The older version: this build's files under an older version number.
(cd "$cross" && cpack -G NSIS -R "$older_version" -D "CPACK_PACKAGE_FILE_NAME=quorle-$older_version-win32" \
    -B "$work/older" >/dev/null)
"$run" "$work/older/quorle-$older_version-win32.exe" /S
[ "$(value DisplayVersion)" = "$older_version" ] || fail "the older version did not install"
"$run" "$installer" /S

# In place: one entry, of this version, and the files of one installation.
entries=$("$run" reg query "$uninstall_key" 2>/dev/null | tr -d '\r' | grep -ci quorle || true)
[ "$entries" = 1 ] || fail "$entries Add/Remove Programs entries for quorle, not 1"
[ "$(value DisplayName)" = quorle ] || fail "DisplayName is '$(value DisplayName)'"
[ "$(value DisplayVersion)" = "$version" ] || fail "DisplayVersion is '$(value DisplayVersion)', not $version"
[ "$(value Publisher)" = "quorle developers" ] || fail "Publisher is '$(value Publisher)'"
[ "$(value DisplayIcon)" = "$program_dir\\bin\\quorle.exe" ] || fail "DisplayIcon is '$(value DisplayIcon)'"
[ "$(value UninstallString)" = "\"$program_dir\\Uninstall.exe\"" ] ||
    fail "UninstallString is '$(value UninstallString)'"
program=$(unix_path "$program_dir\\bin\\quorle.exe")
cmp -s "$program" "$cross/_CPack_Packages/win32/NSIS/quorle-$version-win32/bin/quorle.exe" ||
    fail "the installed program is not the packaged one"
size_kib=$(($(value EstimatedSize)))
files_kib=$(( ($(stat -c %s "$program") + 1023) / 1024 ))
[ "$size_kib" -ge "$files_kib" ] && [ "$size_kib" -le $((files_kib + 64)) ] ||
    fail "EstimatedSize is $size_kib KiB for a program of $files_kib KiB"
snapshot >"$work/installed.txt"
added=$({ diff "$work/before.txt" "$work/installed.txt" || true; } | sed -n 's/^> \.\///p')
expected="Program Files/quorle
Program Files/quorle/Uninstall.exe
Program Files/quorle/bin
Program Files/quorle/bin/quorle.exe
ProgramData/Microsoft/Windows/Start Menu/Programs/quorle
ProgramData/Microsoft/Windows/Start Menu/Programs/quorle/Uninstall.lnk
ProgramData/Microsoft/Windows/Start Menu/Programs/quorle/quorle.lnk"
[ "$added" = "$expected" ] || fail "the installation added other files than one installation's:
$added"
# The shortcut's target (its link information, in the ANSI code page) and its icon (a string
# of its own, in UTF-16) are both the program.
shortcut=$(unix_path "$menu_dir\\quorle.lnk")
strings "$shortcut" | grep -F "$program_dir\\bin\\quorle.exe" >/dev/null ||
    fail "the shortcut does not start the program"
strings -el "$shortcut" | grep -F "$program_dir\\bin\\quorle.exe" >/dev/null ||
    fail "the shortcut does not show the program's icon"

# Started once from the shortcut, which returns at once: the wrapper waits for the program
# of this prefix to end.
cat >"$work/quorle-from-shortcut" <<EOF
#!/bin/bash
"$run" start "$menu_dir\\quorle.lnk"
running() {
    for pid in \$(pgrep -f '^C:.Program Files.quorle.bin.quorle\.exe'); do
        tr '\0' '\n' </proc/\$pid/environ 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
    done
    return 1
}
while ! running; do sleep 0.1; done
while running; do sleep 0.1; done
EOF
chmod +x "$work/quorle-from-shortcut"
"$e2e" demo "$work/started-from-shortcut.png" "$work/quorle-from-shortcut" >/dev/null

"$run" "$program_dir\\Uninstall.exe" /S
# The uninstaller goes on in a copy of itself; it is done when the program's folder is gone.
for _ in $(seq 600); do
    [ -e "$(dirname "$(dirname "$program")")" ] || break
    sleep 0.1
done
[ ! -e "$(dirname "$(dirname "$program")")" ] || fail "the uninstaller left $program_dir"
# The uninstaller's copy of itself asks to be deleted at the next restart, which Wine's does; the
# copy's own folder stays behind in Temp, empty.
"$run" wineboot -r >/dev/null 2>&1
snapshot | grep -vx '\./users/[^/]*/Temp/~nsu[0-9A-Za-z]*\.tmp' >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/left.diff" ||
    fail "after uninstalling, the prefix differs from before ($work/left.diff):
$(head -20 "$work/left.diff")"
echo "check-windows-installer: quorle $version installed over $older_version, started from its shortcut and uninstalled, leaving no file or key behind"
