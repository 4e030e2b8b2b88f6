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

# Xvfb picks a free display and tells its number, unless E2E_SCREEN_READER_DISPLAY names one.
if [ -n "${E2E_SCREEN_READER_DISPLAY:-}" ]; then
    echo "$E2E_SCREEN_READER_DISPLAY" >"$OUT/display"
    Xvfb ":$E2E_SCREEN_READER_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
else
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$OUT/display" >"$OUT/xvfb.log" 2>&1 &
fi
XVFB=$!
for _ in $(seq 100); do [ -s "$OUT/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$OUT/display")"
DBUS_SESSION_BUS_PID=""
BUS_LAUNCHER=""
WM=""
cleanup() {
    [ -n "$WM" ] && kill "$WM" 2>/dev/null || true
    [ -n "$BUS_LAUNCHER" ] && kill "$BUS_LAUNCHER" 2>/dev/null || true
    [ -n "$DBUS_SESSION_BUS_PID" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    kill "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 150); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
. "$HERE/window_manager.sh"
start_window_manager "$OUT"

# A private session bus, and on it the accessibility bus that screen readers use.
eval "$(dbus-launch --sh-syntax)"
export DBUS_SESSION_BUS_ADDRESS
for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    if [ -x "$launcher" ]; then
        "$launcher" --launch-immediately >"$OUT/at-spi.log" 2>&1 &
        BUS_LAUNCHER=$!
        break
    fi
done
[ -n "$BUS_LAUNCHER" ] || { echo "FAILED: no at-spi-bus-launcher" >&2; exit 1; }
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Numbers with the German decimal comma.
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8

/usr/bin/python3 "$HERE/screen_reader_play.py" "$PROGRAM" "$OUT/work" "$DATA/standardliste.txt" \
    "$HERE/window_manager.sh"
echo "screen-reader play-through passed"
