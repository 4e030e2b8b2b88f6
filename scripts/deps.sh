#!/bin/sh
# Installs the Debian packages the build, the tests and the tools need, only those missing.
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libxcb1-dev libgtest-dev libgmock-dev googletest
libbenchmark-dev libxcb-xtest0-dev libxcb-damage0-dev fonts-liberation fonts-liberation2 fonts-dejavu-core qt6-translations-l10n"
if [ "${1:-}" = "--test" ]; then
    PACKAGES="$PACKAGES xvfb xauth xdotool imagemagick x11-utils clang libclang-rt-14-dev
desktop-file-utils appstream file hyperfine enscript valgrind locales python3
python3-pyatspi at-spi2-core dbus-x11 openbox"
fi
MISSING=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        MISSING="$MISSING $p"
    fi
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ -n "$MISSING" ]; then
    echo "Installing:$MISSING"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $MISSING
fi
# The tests read numbers under a German locale too.
if [ "${1:-}" = "--test" ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Adding the locale de_DE.UTF-8 to the system"
    echo "de_DE.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
fi
