#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix. First what it is made of: the wizard
# CPack wrote (Modern UI 2, Unicode, English and Japanese, no licence page, our branding), the
# installer's version resource, icons of 16 to 256 pixels for the installer and its uninstaller,
# the program's manifest and own icons, the signatures when the build was signed, and the fonts
# the prefix's dialogs draw their titles with. Then an older version installed silently and this
# one over it, which must replace it in place, after the upgrade prompt showed in each language;
# what it put there (the program, the Start-menu shortcut with the installer's icon, the
# Add/Remove Programs entry and its value types); the program started once from its shortcut,
# shown, rendered and closed; then the silent uninstall, after which (and a restart, which
# removes the uninstaller's copy of itself from Temp, as on Windows) the prefix holds what it
# held before.
# Usage: check-windows-installer.sh CROSS_BUILD QUORLE_E2E   (after cpack -G NSIS in CROSS_BUILD)
#   With QUORLE_SIGN_CERT set (the certificate the build was signed with, self-signed or its
#   issuer's), the program, the installer and its uninstaller must carry a signature that
#   verifies with it.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 CROSS_BUILD QUORLE_E2E" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
cross=$(cd "$1" && pwd)
e2e=$2
run=$cross/wine-run-install
export WINEPREFIX=$cross/wine-prefix-install
work=$cross/installer-check
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$cross/CPackConfig.cmake")
installer=$cross/quorle-$version-win32.exe
script=$cross/_CPack_Packages/win32/NSIS/project.nsi
packaged=$cross/_CPack_Packages/win32/NSIS/quorle-$version-win32
older_version=0.9.0.0
program_dir='C:\Program Files\quorle'
menu_dir='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\quorle'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The installer's window titles in each language (the Modern UI's own texts).
setup_title_en='quorle Setup'
setup_title_ja='quorle セットアップ'

fail() { echo "check-windows-installer: $*" >&2; exit 1; }
unix_path() { "$run" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
value() { "$run" reg query "$uninstall_key\\quorle" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"; }
value_type() { "$run" reg query "$uninstall_key\\quorle" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *\(REG_[A-Z_]*\).*/\1/p"; }
# The sizes of the icon group of a program, or of an .ico file, smallest first.
icon_sizes() {
    local ico=$1
    case $1 in *.exe) wrestool -x --type=14 "$1" >"$work/group.ico" && ico=$work/group.ico ;; esac
    icotool -l "$ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | xargs
}
# The value of KEY in a program's version resource.
version_value() { wrestool -x --raw --type=16 "$1" | strings -el | grep -A1 -x "$2" | sed -n 2p; }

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
rm -rf "$work"
mkdir -p "$work"

# The wizard: the Modern UI 2's, Unicode, English and Japanese only, without CPack's licence
# placeholder or any licence page (quorle's terms ask for no consent), and with our own branding
# in place of "Nullsoft Install System".
grep -qx 'Unicode true' "$script" || fail "the installer is not a Unicode one"
grep -qx '!include "MUI2.nsh"' "$script" || fail "the wizard is not the Modern UI 2's"
languages=$(sed -n 's/^!insertmacro MUI_LANGUAGE "\(.*\)"$/\1/p' "$script" | xargs)
[ "$languages" = "English Japanese" ] || fail "the installer's languages are '$languages'"
! grep -Eq 'MUI_PAGE_LICENSE|LicenseData|created using CPack' "$script" || fail "the installer has a licence page"
grep -qx "BrandingText \"quorle $version\"" "$script" || fail "the installer keeps NSIS's branding text"
# Every message box (the upgrade prompt among them) says a text of the user's language.
grep -q 'MessageBox MB_YESNOCANCEL' "$script" || fail "the installer has no upgrade prompt"
while read -r text; do
    case $text in
    '$('*')')
        name=${text#'$('}
        name=${name%)}
        for language in ENGLISH JAPANESE; do
            grep -q "^LangString $name \${LANG_$language} \"..*\"$" "$script" ||
                fail "the message $name has no $language text"
        done ;;
    *) fail "a message box says $text in every language" ;;
    esac
done < <(sed -n 's/^ *MessageBox [A-Z_|]* "\([^"]*\)".*/\1/p' "$script")

# The installer's version resource.
for pair in "ProductName=quorle" "ProductVersion=$version" "FileVersion=$version" \
    "CompanyName=quorle developers"; do
    got=$(version_value "$installer" "${pair%%=*}")
    [ "$got" = "${pair#*=}" ] || fail "the installer's ${pair%%=*} is '$got', not '${pair#*=}'"
done
# The installer's icon: 16 to 256 pixels. The program keeps its own two.
installer_icon_sizes=$(icon_sizes "$installer")
case " $installer_icon_sizes " in
" 16 "*" 32 "*" 48 "*" 256 ") ;;
*) fail "the installer's icon has the sizes '$installer_icon_sizes', not 16 to 256" ;;
esac
[ "$(icon_sizes "$packaged/quorle.exe")" = "16 32" ] ||
    fail "the program's icon has the sizes '$(icon_sizes "$packaged/quorle.exe")', not 16 and 32"
# The program's manifest: the system's visual style (Common Controls 6), and Windows 7, 8, 8.1
# and 10 or 11 (which share one ID) as the systems it knows.
wrestool -x --raw --type=24 --name=1 "$packaged/quorle.exe" >"$work/manifest.xml"
tr -s ' \n' ' ' <"$work/manifest.xml" |
    grep -q '<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' ||
    fail "the program's manifest does not depend on Common Controls 6.0"
for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
    1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
    grep -q "<supportedOS Id=\"{$os}\"/>" "$work/manifest.xml" ||
        fail "the program's manifest lacks the supportedOS {$os}"
done
# Signed builds: the program (as packed) and the installer verify with the certificate.
if [ -n "${QUORLE_SIGN_CERT-}" ]; then
    for file in "$packaged/quorle.exe" "$installer"; do
        osslsigncode verify -CAfile "$QUORLE_SIGN_CERT" -in "$file" >"$work/verify.txt" 2>&1 ||
            fail "the signature of $file does not verify:
$(tail -5 "$work/verify.txt")"
    done
fi

if wineserver -k 2>/dev/null; then wineserver -w; fi
rm -rf "$WINEPREFIX"
"$run" cmd /c exit

# The fonts of the dialogs' titles, captions, message boxes and menus: every one of Wine's
# system fonts names the dialog font, which the prefix maps to IPA P Gothic; and that font has
# every character of each window title and message the program and the installer show.
for metric in CaptionFont SmCaptionFont MenuFont MessageFont StatusFont IconFont; do
    hex=$("$run" reg query 'HKCU\Control Panel\Desktop\WindowMetrics' /v "$metric" 2>/dev/null |
        tr -d '\r' | sed -n "s/^ *$metric *REG_BINARY *//p")
    face=$(printf '%s' "${hex:56}" | sed 's/../\\x&/g' | xargs -0 printf '%b' |
        iconv -f UTF-16LE -t UTF-8 | tr -d '\0')
    [ "$face" = 'ＭＳ Ｐゴシック' ] || fail "the prefix's $metric is '$face', not the dialog font"
done
mapped=$("$run" reg query 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' 2>/dev/null |
    tr -d '\r' | sed -n 's/.*REG_SZ *//p')
[ "$mapped" = IPAPGothic ] || fail "the dialog font maps to '$mapped', not IPAPGothic"
{
    sed -n 's/^CAPTION "\(.*\)"$/\1/p' "$root/app/quorle.rc"
    echo "$setup_title_ja"
    sed -n 's/^LangString [A-Z_]* ${LANG_JAPANESE} "\(.*\)"$/\1/p' "$script" | sed 's/\$\\n//g'
} >"$work/titles.txt"
while read -r title; do
    # fontconfig takes the code points in hexadecimal, in ascending order.
    codes=$(printf '%s' "$title" | iconv -f UTF-8 -t UTF-32LE | od -An -v -tu4 | xargs -n1 |
        sort -nu | xargs printf '%x ')
    [ -n "$(fc-list "IPAPGothic:charset=$codes" family)" ] ||
        fail "IPA P Gothic lacks characters of '$title'"
done <"$work/titles.txt"
[ "$(grep -c . "$work/titles.txt")" -ge 4 ] || fail "too few titles found to check: $(cat "$work/titles.txt")"

snapshot >"$work/before.txt"

# The older version: this build's files under an older version number.
(cd "$cross" && cpack -G NSIS -R "$older_version" -D "CPACK_PACKAGE_FILE_NAME=quorle-$older_version-win32" \
    -B "$work/older" >/dev/null)
"$run" "$work/older/quorle-$older_version-win32.exe" /S
[ "$(value DisplayVersion)" = "$older_version" ] || fail "the older version did not install"

# Run by hand over the older version, the installer first asks whether to replace it, in the
# user's language: the prompt's title tells which. Escape cancels it, and the installer with it.
mkdir -p "$work/locale"
display=$(cut -d' ' -f1 "$WINEPREFIX.display")
for language in en_US:"$setup_title_en" ja_JP:"$setup_title_ja"; do
    locale=${language%%:*}.UTF-8
    localedef -i "${language%%:*}" -f UTF-8 "$work/locale/$locale"
    LOCPATH=$work/locale QUORLE_WINE_LOCALE=$locale "$run" "$installer" &
    prompting=$!
    DISPLAY=:$display "$e2e" focus "${language#*:}" ||
        { kill "$prompting"; fail "no upgrade prompt titled '${language#*:}' for the locale $locale"; }
    DISPLAY=:$display "$e2e" key Escape
    wait "$prompting" || true
    [ "$(value DisplayVersion)" = "$older_version" ] || fail "the cancelled upgrade ($locale) changed the installation"
done

"$run" "$installer" /S

# In place: one entry, of this version, and the files of one installation.
entries=$("$run" reg query "$uninstall_key" 2>/dev/null | tr -d '\r' | grep -ci quorle || true)
[ "$entries" = 1 ] || fail "$entries Add/Remove Programs entries for quorle, not 1"
for check in "DisplayName=REG_SZ=quorle" "DisplayVersion=REG_SZ=$version" \
    "Publisher=REG_SZ=quorle developers" "DisplayIcon=REG_SZ=$program_dir\\quorle.ico" \
    "InstallLocation=REG_SZ=$program_dir" "UninstallString=REG_SZ=\"$program_dir\\Uninstall.exe\"" \
    "QuietUninstallString=REG_SZ=\"$program_dir\\Uninstall.exe\" /S" \
    "NoModify=REG_DWORD=0x1" "NoRepair=REG_DWORD=0x1" "EstimatedSize=REG_DWORD="; do
    name=${check%%=*}
    rest=${check#*=}
    type=${rest%%=*}
    want=${rest#*=}
    [ "$(value_type "$name")" = "$type" ] || fail "$name is a $(value_type "$name"), not a $type"
    [ -z "$want" ] || [ "$(value "$name")" = "$want" ] || fail "$name is '$(value "$name")', not '$want'"
done
program=$(unix_path "$program_dir\\quorle.exe")
cmp -s "$program" "$packaged/quorle.exe" || fail "the installed program is not the packaged one"
size_kib=$(($(value EstimatedSize)))
files_kib=$(( ($(stat -c %s "$program") + $(stat -c %s "$(dirname "$program")/quorle.ico") + 1023) / 1024 ))
[ "$size_kib" -ge "$files_kib" ] && [ "$size_kib" -le $((files_kib + 64)) ] ||
    fail "EstimatedSize is $size_kib KiB for files of $files_kib KiB"
# The uninstaller and the icon file the shortcut and Add/Remove Programs show have the
# installer's sizes.
for file in "$(dirname "$program")/Uninstall.exe" "$(dirname "$program")/quorle.ico"; do
    [ "$(icon_sizes "$file")" = "$installer_icon_sizes" ] ||
        fail "$(basename "$file") has the icon sizes '$(icon_sizes "$file")', not '$installer_icon_sizes'"
done
# Signed builds: the uninstaller the installer wrote is signed too.
if [ -n "${QUORLE_SIGN_CERT-}" ]; then
    osslsigncode verify -CAfile "$QUORLE_SIGN_CERT" -in "$(dirname "$program")/Uninstall.exe" \
        >"$work/verify.txt" 2>&1 || fail "the uninstaller's signature does not verify:
$(tail -5 "$work/verify.txt")"
fi
snapshot >"$work/installed.txt"
added=$({ diff "$work/before.txt" "$work/installed.txt" || true; } | sed -n 's/^> \.\///p')
expected="Program Files/quorle
Program Files/quorle/Uninstall.exe
Program Files/quorle/quorle.exe
Program Files/quorle/quorle.ico
ProgramData/Microsoft/Windows/Start Menu/Programs/quorle
ProgramData/Microsoft/Windows/Start Menu/Programs/quorle/Uninstall.lnk
ProgramData/Microsoft/Windows/Start Menu/Programs/quorle/quorle.lnk"
[ "$added" = "$expected" ] || fail "the installation added other files than one installation's:
$added"
# The shortcut's target (its link information, in the ANSI code page) is the program and its
# icon (a string of its own, in UTF-16) the icon file.
shortcut=$(unix_path "$menu_dir\\quorle.lnk")
strings "$shortcut" | grep -F "$program_dir\\quorle.exe" >/dev/null ||
    fail "the shortcut does not start the program"
strings -el "$shortcut" | grep -F "$program_dir\\quorle.ico" >/dev/null ||
    fail "the shortcut does not show the installer's icon"

# Started once from the shortcut, which returns at once: the wrapper waits for the program
# of this prefix to end.
cat >"$work/quorle-from-shortcut" <<EOF
#!/bin/bash
"$run" start "$menu_dir\\quorle.lnk"
running() {
    for pid in \$(pgrep -f '^C:.Program Files.quorle.quorle\.exe'); do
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
    [ -e "$(dirname "$program")" ] || break
    sleep 0.1
done
[ ! -e "$(dirname "$program")" ] || fail "the uninstaller left $program_dir"
# The uninstaller's copy of itself asks to be deleted at the next restart, which Wine's does; the
# copy's own folder stays behind in Temp, empty.
"$run" wineboot -r >/dev/null 2>&1
snapshot | grep -vx '\./users/[^/]*/Temp/~nsu[0-9A-Za-z]*\.tmp' >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/left.diff" ||
    fail "after uninstalling, the prefix differs from before ($work/left.diff):
$(head -20 "$work/left.diff")"
echo "check-windows-installer: quorle $version installed over $older_version, started from its shortcut and uninstalled, leaving no file or key behind"
