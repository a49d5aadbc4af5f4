#!/usr/bin/env bash
# Checks scripts/setup against stand-ins for dpkg, apt-get, id and sudo: what each group
# installs, how it becomes root (itself, sudo, or one line telling the user), and that the
# linux group covers every Build-Depends of debian/control on this machine.
# Usage: check-setup.sh SOURCE_DIR
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-setup: $*" >&2; exit 1; }

# The real tools the script uses, and stand-ins that log what they are asked.
mkdir "$work/tools" "$work/sudo"
for tool in bash dirname awk tr grep sed xargs echo env cat; do ln -s "$(type -P "$tool")" "$work/tools/$tool"; done
cat > "$work/tools/id" <<'TOOL'
#!/bin/bash
echo "$FAKE_UID"
TOOL
cat > "$work/tools/dpkg-query" <<'TOOL'
#!/bin/bash
[ -n "$FAKE_INSTALLED" ] && echo installed || echo not-installed
TOOL
cat > "$work/tools/dpkg" <<'TOOL'
#!/bin/bash
case $1 in
    --print-architecture) echo "$FAKE_ARCH" ;;
    --print-foreign-architectures) ;;
    *) echo "dpkg $*" >> "$FAKE_LOG" ;;
esac
TOOL
cat > "$work/tools/apt-get" <<'TOOL'
#!/bin/bash
echo "apt-get(DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}) $*" >> "$FAKE_LOG"
TOOL
cat > "$work/sudo/sudo" <<'TOOL'
#!/bin/bash
# As sudo does, without the caller's environment.
echo "sudo $1" >> "$FAKE_LOG"
exec env -u DEBIAN_FRONTEND "$@"
TOOL
chmod +x "$work"/tools/* "$work/sudo/sudo"

# setup GROUPS...: runs it with FAKE_* as set; its status, output and log in $status, $out, $log.
setup() {
    : > "$work/log"
    status=0
    out=$(env -u DEBIAN_FRONTEND FAKE_LOG="$work/log" PATH="$path" "$root/scripts/setup" "$@" 2>&1) ||
        status=$?
    log=$(cat "$work/log")
}
export FAKE_UID FAKE_INSTALLED FAKE_ARCH

# Who runs it: uid, whether sudo is on PATH; then the status and what apt-get is run through.
while read -r uid with_sudo want_status want; do
    FAKE_UID=$uid FAKE_INSTALLED="" FAKE_ARCH=amd64
    path=$work/tools
    [ "$with_sudo" = yes ] && path=$work/sudo:$path
    setup run
    [ "$status" = "$want_status" ] || fail "uid $uid, sudo $with_sudo: status $status: $out"
    case $want in
        direct) grep -qx "apt-get(DEBIAN_FRONTEND=noninteractive) .* install .*libgtk-3-dev.*" <<< "$log" &&
                ! grep -q sudo <<< "$log" || fail "as root, not apt-get itself: $log" ;;
        sudo) [ "$(grep -c '^sudo ' <<< "$log")" = 2 ] &&
              grep -qx "apt-get(DEBIAN_FRONTEND=noninteractive) .* install .*libgtk-3-dev.*" <<< "$log" ||
              fail "with sudo, not apt-get update and install through it: $log" ;;
        told) [ -z "$log" ] && [ "$(wc -l <<< "$out")" = 1 ] &&
              grep -q "as root, run: apt-get update && apt-get install --no-install-recommends .*libgtk-3-dev" <<< "$out" ||
              fail "without sudo, not one line saying what to run as root: $out / $log" ;;
    esac
done <<'CASES'
0    no  0 direct
1000 yes 0 sudo
1000 no  1 told
CASES

# Nothing missing: nothing to do, whoever runs it.
FAKE_UID=1000 FAKE_INSTALLED=yes path=$work/tools
setup linux run demo stress windows
[ "$status" = 0 ] && [ -z "$out$log" ] || fail "with everything installed: status $status: $out $log"

# What a group asks for, on an architecture: packages it must and must not name.
FAKE_UID=0 FAKE_INSTALLED="" path=$work/tools
while read -r arch groups must must_not; do
    FAKE_ARCH=$arch
    setup ${groups//+/ }
    asked=" $(grep ' install ' <<< "$log" | sed 's/.*--no-install-recommends//') "
    for p in ${must//,/ }; do
        [[ $asked == *" $p "* ]] || fail "$groups on $arch does not install $p:$asked"
    done
    for p in ${must_not//,/ }; do
        [[ $asked != *" $p "* ]] || fail "$groups on $arch installs $p:$asked"
    done
done <<'CASES'
amd64   run      libgtk-3-dev,cmake,clang,llvm,fonts-ipafont-gothic  libgtest-dev,nlohmann-json3-dev,sway,debhelper,librsvg2-bin,valgrind
amd64   run+demo libgtk-3-dev,libgtest-dev,libgmock-dev,libxtst-dev,nlohmann-json3-dev,xvfb,xauth  sway,openbox,valgrind
amd64   linux    debhelper,librsvg2-bin,openbox,fonts-dejavu-core,valgrind,sway,nlohmann-json3-dev  -
riscv64 linux    openbox,sway  valgrind
CASES

# On this machine, after scripts/setup linux: dpkg's own check of the Build-Depends.
command -v dpkg-checkbuilddeps >/dev/null || fail "dpkg-checkbuilddeps is missing (build-essential has it)"
(cd "$root" && dpkg-checkbuilddeps) || fail "scripts/setup linux leaves Build-Depends unmet"
echo "check-setup: groups, root, sudo and no sudo as expected; Build-Depends met"
