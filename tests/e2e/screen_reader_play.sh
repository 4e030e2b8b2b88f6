#!/bin/sh
# Plays a whole game through the accessibility bus alone, as a screen reader user would: a real X
# server (Xvfb), a D-Bus session with the AT-SPI bus, and pyatspi reading and pressing the
# controls. Usage: screen_reader_play.sh PROGRAM DATA_DIR OUT_DIR
set -eu
PROGRAM=$1
DATA=$2
OUT=$3
HERE=$(cd "$(dirname "$0")" && pwd)
rm -rf "$OUT"
mkdir -p "$OUT/work"
cp "$DATA/standardliste.txt" "$DATA/info.rtf" "$OUT/work/"

. "$HERE/x_session.sh"
start_x "$OUT"
start_window_manager "$OUT"

# A private session bus, and on it the accessibility bus that screen readers use.
eval "$(dbus-launch --sh-syntax)"
export DBUS_SESSION_BUS_ADDRESS
PIDS="$PIDS $DBUS_SESSION_BUS_PID"
BUS_LAUNCHER=""
for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    if [ -x "$launcher" ]; then
        "$launcher" --launch-immediately >"$OUT/at-spi.log" 2>&1 &
        BUS_LAUNCHER=$!
        PIDS="$PIDS $BUS_LAUNCHER"
        break
    fi
done
[ -n "$BUS_LAUNCHER" ] || fail "no at-spi-bus-launcher"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Numbers with the German decimal comma.
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8

/usr/bin/python3 "$HERE/screen_reader_play.py" "$PROGRAM" "$OUT/work" "$DATA/standardliste.txt" \
    "$HERE/window_manager.sh"
echo "screen-reader play-through passed"
