#!/bin/sh
# Installs the Debian packages the build, the tests and the tools need, only those missing.
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev googletest
libbenchmark-dev fonts-liberation fonts-liberation2 fonts-dejavu-core"
if [ "${1:-}" = "--test" ]; then
    PACKAGES="$PACKAGES xvfb xauth xdotool imagemagick x11-utils clang libclang-rt-14-dev
desktop-file-utils appstream file hyperfine enscript valgrind"
fi
MISSING=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        MISSING="$MISSING $p"
    fi
done
[ -z "$MISSING" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$MISSING"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $MISSING
