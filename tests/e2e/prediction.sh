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
. "$(dirname "$0")/x_session.sh"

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
    CLASS="$OUT/$SIZE/klasse"
    mkdir -p "$CLASS"
    start_x "$OUT/$SIZE" "$SIZE"
    start_window_manager "$OUT/$SIZE"
    # HOME of its own: the user's settings hold no switch; the argument alone turns it on.
    export HOME="$OUT/$SIZE" XDG_CONFIG_HOME="$OUT/$SIZE/config"
    start_program "$OUT/$SIZE/work" --vorhersage --klasse "$CLASS"
    START=$(window 20 "Ein Spiel" "$PID") || fail "at $SIZE: the start screen did not appear"
    click "$START" 548 116 # Start
    GAME_WINDOW=$(window 10 "Jagd nach der Profitrate" "$PID") ||
        fail "at $SIZE: the game window did not appear"
    click "$GAME_WINDOW" 700 86 # the name field
    type_text "Vera"
    xdotool key Return # starts the game, as "Neues Spiel" does
    sleep 0.3
    PICK=0
    while [ $# -ge 2 ]; do
        n=$1
        key=$2
        shift 2
        PICK=$((PICK + 1))
        tile "$n"
        GUESS=$(window 10 "Vorhersage" "$PID") || fail "at $SIZE: pick $PICK asked for no guess"
        [ "$PICK" -eq 1 ] && shot "$SIZE-question"
        on_screen_whole "$GUESS" || fail "at $SIZE: the question lies off the screen"
        xdotool key "$key"
        sleep 0.4
        [ -z "$(xdotool search --onlyvisible --name "^Vorhersage\$")" ] ||
            fail "at $SIZE: the question stayed open after $key"
    done
    RESULTS=$(window 10 "Auswertung" "$PID") || fail "at $SIZE: the fourth pick opened no results window"
    sleep 1
    shot "$SIZE-after-fourth-pick"
    on_screen_whole "$RESULTS" || fail "at $SIZE: the results window does not lie wholly on the screen"
    active_window_is "$GAME_WINDOW" ||
        fail "at $SIZE: the game window lost the focus to the results window"
    eval "$(client_of "$GAME_WINDOW")"
    # The final rate "= X %" (x 464) to the right-hand column's end (x 785), top to bottom.
    set -- $(frame_of "$RESULTS")
    ! meets "$@" $((X + 464)) $((Y + 8)) $((X + 786)) $((Y + 514)) ||
        fail "at $SIZE: the results window covers the final rate or the right-hand column"
    if [ "$SIZE" = 1920x1080 ]; then
        set -- $(frame_of "$RESULTS") $(frame_of "$GAME_WINDOW")
        ! meets "$@" || fail "at $SIZE: the results window covers the game window"
        # The game window moved aside as far as needed: the results window at its full width.
        eval "$(client_of "$RESULTS")"
        [ "$WIDTH" -ge 760 ] || fail "at $SIZE: the results window is $WIDTH pixels wide only"
    fi
    # The class file holds the four guesses.
    for _ in $(seq 30); do ls "$CLASS"/profitrate-*.csv >/dev/null 2>&1 && break; sleep 0.1; done
    grep -q "^Vera;.*;steigt;sinkt;bleibt gleich;steigt;" "$CLASS"/profitrate-*.csv ||
        fail "at $SIZE: the class file does not hold the guesses: $(cat "$CLASS"/profitrate-*.csv)"
    click "$GAME_WINDOW" 708 496 # Ende
    expect_end "$PID" "the program"
    stop_x
}

# Tiles 1, 2, 5 and 12, guessed with ↑ (steigt), 3 (sinkt), = (bleibt gleich) and 1 (steigt).
for size in 1366x768 1280x1024 1920x1080; do
    play_at "$size" 1 Up 2 3 5 equal 12 1
done
echo "end-to-end prediction game passed; screenshots in $OUT"
