#!/bin/sh
# Picks as a player sees them, under Xvfb with openbox, by the end-to-end tests' helpers: each run
# starts the program in a fresh folder, starts a game and makes its four picks, each a real X
# click (XTest) by opening_watch, which sees through Damage when the game window first changes on
# the screen; the first pick sets going the making of the results window, which the later picks
# may meet. In turn with each run, four times a bare Qt program's button is clicked once (its
# click opens a window over it), watched the same way. Prints the milliseconds from the click to the change of the median and the slowest
# pick of each, and writes one line per click into OUT_DIR/picks.txt.
# Usage: picks_x.sh PROGRAM BENCH_DIR DATA_DIR OUT_DIR RUNS
set -eu
PROGRAM=$1
BENCH=$2
DATA=$3
OUT=$4
RUNS=$5
E2E_HELPERS="$(dirname "$0")/../tests/e2e"
. "$E2E_HELPERS/x_session.sh"

# Clicks at x, y in the window and prints the line of the click.
watched() { # what, window id, x, y
    seen=$("$BENCH/opening_watch" "$2" - "$3" "$4") || fail "no change of the window seen"
    eval "$(echo "$seen" | sed 's/^\([a-z]*\) \([0-9]*\)$/\1=\2/')"
    echo "$1 $((painted - input))"
}

# The window of a program just started; looked for again where the search met a window that
# went away meanwhile (the last run's), which ends xdotool's search with nothing.
new_window() { # title, process id
    for _ in 1 2 3; do
        found=$(window 20 "$1" "$2" 2>/dev/null) || true
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.2
    done
    return 1
}

end_run() {
    kill "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
    PIDS=""
}

game_run() {
    start_program "$OUT/work"
    start=$(new_window "Ein Spiel" "$PID") || fail "the start screen did not appear"
    click "$start" 548 116 # Start
    GAME_WINDOW=$(new_window "Jagd nach der Profitrate" "$PID") || fail "no game window"
    click "$GAME_WINDOW" 700 86 # the name field
    type_text Bench
    click "$GAME_WINDOW" 708 24 # Neues Spiel
    for n in 1 2 3 5; do watched game "$GAME_WINDOW" $(tile_centre "$n"); done
    end_run
    rm -rf "$OUT/work"
}

baseline_run() {
    for _ in 1 2 3 4; do
        env -u QT_QPA_PLATFORM "$BENCH/opening_baseline" &
        PID=$!
        PIDS=$PID
        base=$(new_window Grundlinie "$PID") || fail "the bare program's window did not appear"
        watched baseline "$base" 60 25 # the button
        end_run
    done
}

mkdir -p "$OUT"
start_x "$OUT" 2560x1024
start_window_manager "$OUT"
# A warm-up run of each fills the caches of the system and of fontconfig.
game_run >/dev/null
baseline_run >/dev/null
for _ in $(seq "$RUNS"); do
    game_run
    baseline_run
done
