#!/usr/bin/env bash
# One release, stated alike everywhere: the version and date of CMake's project, the version
# block, the Debian changelog, the AppStream metainfo and the manual page; the copyright of
# the version block and the licences of the metainfo in debian/copyright.
# Usage: check-release-metadata.sh SOURCE_DIR PROJECT_VERSION
set -euo pipefail
root=$1 version=$2
failed=0
differs() { echo "check-release-metadata: $*" >&2; failed=1; }
same() { # WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] || differs "$1 is '$3', expected '$2'"
}

rc=$root/app/quorle.rc
metainfo=$root/packaging/org.quorle.quorle.metainfo.xml
changelog=$root/debian/changelog
copyright=$root/debian/copyright
manual=$root/packaging/quorle.1

# The version block writes 1.0.0.1 as "1, 0, 0, 1".
commas=${version//./, }
same "FILEVERSION" "$commas" "$(sed -n 's/^FILEVERSION *//p' "$rc")"
same "PRODUCTVERSION" "$commas" "$(sed -n 's/^PRODUCTVERSION *//p' "$rc")"
same "the FileVersion string" "$commas" "$(sed -n 's/.*VALUE "FileVersion", "\(.*\)"/\1/p' "$rc")"
same "the ProductVersion string" "$commas" \
     "$(sed -n 's/.*VALUE "ProductVersion", "\(.*\)"/\1/p' "$rc")"

# The newest entries come first.
same "the changelog's version" "$version" "$(sed -n '1s/^quorle (\([^)]*\)).*/\1/p' "$changelog")"
release=$(grep -m1 -o '<release [^>]*>' "$metainfo")
same "the metainfo's release" "$version" "$(sed -n 's/.* version="\([^"]*\)".*/\1/p' <<<"$release")"
date=$(sed -n 's/.* date="\([^"]*\)".*/\1/p' <<<"$release")
trailer=$(grep -m1 '^ -- ' "$changelog")
same "the changelog's date" "$date" "$(date -u -d "${trailer#*>  }" +%F)"
same "the manual page's heading" ".TH QUORLE 1 $date \"quorle $version\" \"User Commands\"" \
     "$(grep -m1 '^\.TH' "$manual")"

# The package's maintainer is the one who signs the changelog.
maintainer=$(sed -n 's/^Maintainer: //p' "$root/debian/control")
same "the changelog's signature" "$maintainer" "$(sed 's/^ -- \(.*>\)  .*/\1/' <<<"$trailer")"

# debian/copyright: paragraphs are separated by blank lines.
paragraph() { awk -v files="$1" 'BEGIN { RS = "" } $0 ~ "(^|\n)Files: " files "(\n|$)"' "$copyright"; }
field() { sed -n "s/^$1: //p"; }
holder=$(sed -n 's/.*VALUE "LegalCopyright", "Copyright (C) \(.*\)"/\1/p' "$rc")
same "the copyright of Files: *" "$holder" "$(paragraph '\*' | field Copyright)"
same "the licence of Files: *" "$(sed -n 's/.*<project_license>\(.*\)<\/project_license>.*/\1/p' "$metainfo")" \
     "$(paragraph '\*' | field License)"
same "the licence of the metainfo" \
     "$(sed -n 's/.*<metadata_license>\(.*\)<\/metadata_license>.*/\1/p' "$metainfo")" \
     "$(paragraph 'packaging/org.quorle.quorle.metainfo.xml' | field License)"

[ "$failed" -eq 0 ] && echo "check-release-metadata: $version of $date, alike in every file"
exit "$failed"
