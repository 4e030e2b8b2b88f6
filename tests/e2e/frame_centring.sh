#!/bin/sh
# Opens the values editor and the game window under a real window manager (openbox) at three
# screen sizes and checks that each window's frame, title bar included, is centred on the
# screen's work area. Usage: frame_centring.sh PROGRAM DATA_DIR OUT_DIR
set -eu
PROGRAM=$1
DATA=$2
OUT=$3
rm -rf "$OUT"
mkdir -p "$OUT"

. "$(dirname "$0")/x_session.sh"

# "x y width height" of a window's frame: its client area as the X server places it, widened by
# the frame extents the window manager gives.
frame_of() {
    eval "$(xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ {print "cx=" $2+0}
        /Absolute upper-left Y/ {print "cy=" $2+0}
        /^ *Width/ {print "cw=" $2+0}
        /^ *Height/ {print "ch=" $2+0}')"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] || extents=0,0,0,0
    left=${extents%%,*}
    rest=${extents#*,}
    right=${rest%%,*}
    rest=${rest#*,}
    top=${rest%%,*}
    bottom=${rest#*,}
    echo "$((cx - left)) $((cy - top)) $((cw + left + right)) $((ch + top + bottom)) $top"
}
# Waits until the window's frame is centred on the work area (within a pixel: an odd difference
# of sizes cannot be halved); fails with both centres otherwise.
expect_centred() { # window id, what
    area=$(xprop -root _NET_WORKAREA | sed -n 's/.*= *//p' | cut -d, -f1-4 | tr -d ' ' | tr , ' ')
    set -- "$1" "$2" $area
    ax=$3 ay=$4 aw=$5 ah=$6
    for _ in $(seq 50); do
        set -- "$1" "$2" $(frame_of "$1")
        fx=$3 fy=$4 fw=$5 fh=$6 title=$7
        dx=$((2 * fx + fw - 2 * ax - aw))
        dy=$((2 * fy + fh - 2 * ay - ah))
        if [ "$title" -gt 0 ] && [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; then
            echo "$SIZE $2: frame ${fw}x${fh}+${fx}+${fy} (title bar $title), centre off by ($dx/2, $dy/2)"
            return 0
        fi
        sleep 0.1
    done
    fail "$2: frame ${fw}x${fh}+${fx}+${fy} (title bar $title), centre ($((2 * fx + fw))/2, $((2 * fy + fh))/2), work area centre ($((2 * ax + aw))/2, $((2 * ay + ah))/2)"
}

for SIZE in 1280x1024 1920x1080 1024x768; do
    echo "screen $SIZE"
    mkdir -p "$OUT/$SIZE"
    start_x "$OUT/$SIZE" "$SIZE"
    start_window_manager "$OUT/$SIZE"
    start_program "$OUT/$SIZE/work"
    START=$(window 20 "Ein Spiel") || fail "the start screen did not appear"

    click "$START" 548 84 # Werte
    EDITOR=$(window 10 "Hier können Änderungen der Werte für das Spiel eingegeben werden") ||
        fail "the values editor did not appear"
    expect_centred "$EDITOR" editor
    shot "editor-$SIZE"
    click "$EDITOR" 940 498 # Zurück
    for _ in $(seq 30); do
        [ -z "$(xdotool search --onlyvisible --name "^Hier können")" ] && break
        sleep 0.1
    done
    [ -z "$(xdotool search --onlyvisible --name "^Hier können")" ] || fail "Zurück did not close the editor"

    click "$START" 548 116 # Start
    GAME_WINDOW=$(window 10 "Jagd nach der Profitrate") || fail "the game window did not appear"
    expect_centred "$GAME_WINDOW" "game window"
    shot "game-$SIZE"
    stop_x
done
