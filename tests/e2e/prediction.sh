#!/bin/sh
# Plays a game with "Vorhersage" on (profitrate --vorhersage --klasse FOLDER) under openbox at
# three screen sizes: each pick is guessed first in the small window "Vorhersage", the class file
# records the guesses, and the results window opened by the fourth pick leaves the game's final
# rate and its right-hand column in sight (at 1920 × 1080 the whole game window).
# Usage: prediction.sh PROGRAM DATA_DIR OUT_DIR
set -eu
PROGRAM=$1
DATA=$2
OUT=$3
rm -rf "$OUT"
mkdir -p "$OUT"
. "$(dirname "$0")/window_manager.sh"

DISPLAY_NUMBER=${E2E_DISPLAY:-93}
export DISPLAY=":$DISPLAY_NUMBER"
XVFB=""
GAME=""
WM=""
cleanup() {
    [ -n "$GAME" ] && kill "$GAME" 2>/dev/null || true
    [ -n "$WM" ] && kill "$WM" 2>/dev/null || true
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null || true
    GAME=""
    WM=""
    XVFB=""
}
trap cleanup EXIT
SIZE=""
shot() {
    sleep 0.4
    import -window root "$OUT/$SIZE-$1.png"
}
fail() {
    echo "FAILED at $SIZE: $*" >&2
    shot failure
    exit 1
}
window() { # seconds, title: the id of the visible window with this exact title, once it shows
    timeout "$1" sh -c 'xdotool search --sync --onlyvisible --name "^$0\$" | head -n 1' "$2"
}
click() { # window id, x, y inside the window's client area
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.25
}
# The client area of a window as X, Y, WIDTH, HEIGHT, from xwininfo's absolute position: under
# openbox xdotool's getwindowgeometry counts the title bar twice.
client_of() {
    xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\)/X=\1/p
        s/^ *Absolute upper-left Y: *\(-*[0-9]*\)/Y=\1/p
        s/^ *Width: *\([0-9]*\)/WIDTH=\1/p
        s/^ *Height: *\([0-9]*\)/HEIGHT=\1/p'
}
# The frame of a window as "left top right bottom", the right and bottom edges excluded.
frame_of() {
    eval "$(client_of "$1")"
    set -- $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/^[^=]*= *//' | tr -d ',')
    echo $((X - $1)) $((Y - $3)) $((X + WIDTH + $2)) $((Y + HEIGHT + $4))
}
# True when the window with its frame lies wholly on the screen.
on_screen_whole() {
    set -- $(frame_of "$1")
    screen=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\).*/\1/p')
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ "$3" -le "${screen%x*}" ] && [ "$4" -le "${screen#*x}" ]
}
# True when the rectangle "left top right bottom" of $1..$4 meets that of $5..$8.
meets() {
    [ "$1" -lt "$7" ] && [ "$5" -lt "$3" ] && [ "$2" -lt "$8" ] && [ "$6" -lt "$4" ]
}

play_at() { # screen size WxH, then four tiles with their answer keys: 1 Up 3 2 …
    SIZE=$1
    shift
    WORK="$OUT/$SIZE/work"
    CLASS="$OUT/$SIZE/klasse"
    mkdir -p "$WORK" "$CLASS"
    cp "$DATA/standardliste.txt" "$DATA/info.rtf" "$WORK/"
    Xvfb "$DISPLAY" -screen 0 "${SIZE}x24" -nolisten tcp >"$OUT/$SIZE/xvfb.log" 2>&1 &
    XVFB=$!
    for _ in $(seq 150); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    start_window_manager "$OUT/$SIZE"
    # HOME of its own: the user's settings hold no switch; the argument alone turns it on.
    (cd "$WORK" && exec env -u QT_QPA_PLATFORM HOME="$OUT/$SIZE" XDG_CONFIG_HOME="$OUT/$SIZE/config" \
        "$PROGRAM" --vorhersage --klasse "$CLASS") &
    GAME=$!
    START=$(window 20 "Ein Spiel") || fail "the start screen did not appear"
    click "$START" 548 116 # Start
    GAME_WINDOW=$(window 10 "Jagd nach der Profitrate") || fail "the game window did not appear"
    click "$GAME_WINDOW" 700 86 # the name field
    xdotool type --delay 40 "Vera"
    xdotool key Return # starts the game, as "Neues Spiel" does
    sleep 0.3
    PICK=0
    while [ $# -ge 2 ]; do
        n=$1
        key=$2
        shift 2
        PICK=$((PICK + 1))
        column=$(((n - 1) / 6))
        row=$(((n - 1) % 6))
        click "$GAME_WINDOW" $((8 + 204 * column + 100)) $((8 + 52 * row + 24))
        GUESS=$(window 10 "Vorhersage") || fail "pick $PICK asked for no guess"
        [ "$PICK" -eq 1 ] && shot question
        on_screen_whole "$GUESS" || fail "the question lies off the screen"
        xdotool key "$key"
        sleep 0.4
        [ -z "$(xdotool search --onlyvisible --name "^Vorhersage\$")" ] ||
            fail "the question stayed open after $key"
    done
    RESULTS=$(window 10 "Auswertung") || fail "the fourth pick opened no results window"
    sleep 1
    shot after-fourth-pick
    on_screen_whole "$RESULTS" || fail "the results window does not lie wholly on the screen"
    active_window_is "$GAME_WINDOW" || fail "the game window lost the focus to the results window"
    eval "$(client_of "$GAME_WINDOW")"
    # The final rate "= X %" (x 464) to the right-hand column's end (x 785), top to bottom.
    set -- $(frame_of "$RESULTS")
    ! meets "$@" $((X + 464)) $((Y + 8)) $((X + 786)) $((Y + 514)) ||
        fail "the results window covers the final rate or the right-hand column"
    if [ "$SIZE" = 1920x1080 ]; then
        set -- $(frame_of "$RESULTS") $(frame_of "$GAME_WINDOW")
        ! meets "$@" || fail "the results window covers the game window"
    fi
    # The class file holds the four guesses.
    for _ in $(seq 30); do ls "$CLASS"/profitrate-*.csv >/dev/null 2>&1 && break; sleep 0.1; done
    grep -q "^Vera;.*;steigt;sinkt;bleibt gleich;steigt;" "$CLASS"/profitrate-*.csv ||
        fail "the class file does not hold the guesses: $(cat "$CLASS"/profitrate-*.csv)"
    click "$GAME_WINDOW" 708 496 # Ende
    for _ in $(seq 50); do kill -0 "$GAME" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$GAME" 2>/dev/null && fail "the program did not end after Ende"
    wait "$GAME" && STATUS=0 || STATUS=$?
    GAME=""
    [ "$STATUS" -eq 0 ] || fail "the program ended with status $STATUS"
    cleanup
    sleep 0.5
}

# Tiles 1, 2, 5 and 12, guessed with ↑ (steigt), 3 (sinkt), = (bleibt gleich) and 1 (steigt).
for size in 1366x768 1280x1024 1920x1080; do
    play_at "$size" 1 Up 2 3 5 equal 12 1
done
echo "end-to-end prediction game passed; screenshots in $OUT"
