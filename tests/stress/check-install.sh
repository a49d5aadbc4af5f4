#!/usr/bin/env bash
# Installs a build into a staging folder (DESTDIR) and checks what lands there: the files,
# the desktop entry, the AppStream metainfo, the icon sizes, the manual page; runs the staged
# program, and uninstalls it again.
# Usage: check-install.sh BUILD_DIR STAGE_DIR QUORLE_STRESS   (exit 77: a validator is missing)
set -euo pipefail
build=$1 stage=$2 stress=$3

for tool in desktop-file-validate appstreamcli appstream-util man; do
    command -v "$tool" >/dev/null || { echo "check-install: $tool is missing (scripts/setup)"; exit 77; }
done

fail() { echo "check-install: $*" >&2; exit 1; }

# A prefix that already has an empty share/man, which uninstalling must leave.
rm -rf "$stage"
mkdir -p "$stage/usr/share/man"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

expected="usr/bin/quorle
usr/share/applications/quorle.desktop
usr/share/icons/hicolor/128x128/apps/quorle.png
usr/share/icons/hicolor/16x16/apps/quorle.png
usr/share/icons/hicolor/24x24/apps/quorle.png
usr/share/icons/hicolor/256x256/apps/quorle.png
usr/share/icons/hicolor/32x32/apps/quorle.png
usr/share/icons/hicolor/48x48/apps/quorle.png
usr/share/icons/hicolor/64x64/apps/quorle.png
usr/share/icons/hicolor/scalable/apps/quorle.svg
usr/share/man/man1/quorle.1
usr/share/metainfo/org.quorle.quorle.metainfo.xml
usr/share/quorle/quorle-fonts.conf"
installed=$(cd "$stage" && find . -type f | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] || fail "installed files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$installed"))"

desktop=$stage/usr/share/applications/quorle.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects quorle.desktop"
for line in 'Type=Application' 'Name=quorle' 'Name\[ja\]=.+' 'Comment=.+' 'Exec=quorle' \
            'Icon=quorle' 'Categories=Graphics;' 'Terminal=false'; do
    grep -Eqx "$line" "$desktop" || fail "quorle.desktop has no line $line"
done

metainfo=$stage/usr/share/metainfo/org.quorle.quorle.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >/dev/null ||
    fail "appstreamcli rejects the metainfo:"$'\n'"$(appstreamcli validate --pedantic --no-net "$metainfo")"
# appstream-glib's validator, which software centres built on it use, as well: it takes no stock
# icon but its own list's, so the icon comes from the desktop entry the metainfo launches.
appstream-util validate-relax --nonet "$metainfo" >/dev/null ||
    fail "appstream-util rejects the metainfo:"$'\n'"$(appstream-util validate-relax --nonet "$metainfo")"
grep -q '<launchable type="desktop-id">quorle.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch quorle.desktop"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "the metainfo has no content rating"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for side in 16 24 32 48 64 128 256; do
    png=$stage/usr/share/icons/hicolor/${side}x${side}/apps/quorle.png
    size=$(od -An -tu1 -j16 -N8 "$png" |
           awk '{ printf "%dx%d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$size" = "${side}x${side}" ] || fail "$png is $size"
done

# man's warnings are groff's: a macro it does not know, a line it cannot set.
page=$stage/usr/share/man/man1/quorle.1
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns about quorle.1:"$'\n'"$warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" | grep -q '^EXIT STATUS' || fail "quorle.1 does not render"

# The staged program finds its font aliases in ../share/quorle: IPA P Gothic, no warning.
"$stress" smoke "$stage/usr/bin/quorle"

# Uninstalling removes every file and each folder the install made, and only those: into the
# prefix above, then into one that did not exist.
for before in "./usr ./usr/share ./usr/share/man" ""; do
    if [ -z "$before" ]; then
        rm -rf "$stage" && mkdir "$stage"
        DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
    fi
    DESTDIR=$stage cmake -P "$build/uninstall.cmake" >/dev/null
    left=$(cd "$stage" && find . -mindepth 1 | sort | xargs)
    [ "$left" = "$before" ] || fail "uninstall left '$left', not '$before'"
done
echo "check-install: $(echo "$installed" | wc -l) files in $stage, desktop entry and metainfo valid"
