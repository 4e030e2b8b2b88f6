#!/bin/sh
# The runs of first_opening_x.py on one X server with openbox, by the end-to-end tests' helpers:
# in turn, the program played up to its fourth pick and the bare program, each first opening
# watched by opening_watch. Prints a line per run: "game" or "baseline", then the nanoseconds
# from the click to the window mapped, to its first drawing and to its whole first paint.
# Usage: opening_runs.sh PROGRAM BENCH_DIR DATA_DIR OUT_DIR RUNS
set -eu
PROGRAM=$1
BENCH=$2
DATA=$3
OUT=$4
RUNS=$5
E2E_HELPERS="$(dirname "$0")/../tests/e2e"
. "$E2E_HELPERS/x_session.sh"

# Clicks at x, y in the window and prints the run's line from what opening_watch saw.
watched() { # what, window id, title, x, y
    seen=$("$BENCH/opening_watch" "$2" "$3" "$4" "$5") || fail "no first paint of $3 seen"
    eval "$(echo "$seen" | sed 's/^\([a-z]*\) \([0-9]*\)$/\1=\2/')"
    echo "$1 $((mapped - input)) $((drawn - input)) $((painted - input))"
}

# Ends the program of the run and forgets it.
end_run() {
    kill "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
    PIDS=""
}

game_run() {
    start_program "$OUT/work"
    start=$(window 20 "Ein Spiel" "$PID") || fail "the start screen did not appear"
    click "$start" 548 116 # Start
    GAME_WINDOW=$(window 10 "Jagd nach der Profitrate" "$PID") || fail "no game window"
    click "$GAME_WINDOW" 700 86 # the name field
    type_text Bench
    click "$GAME_WINDOW" 708 24 # Neues Spiel
    for n in 1 2 3; do tile "$n"; done
    # What the picks set going (the results window made and painted off screen) is done.
    sleep 1
    watched game "$GAME_WINDOW" Auswertung $(tile_centre 5)
    end_run
    rm -rf "$OUT/work"
}

baseline_run() {
    env -u QT_QPA_PLATFORM "$BENCH/opening_baseline" &
    PID=$!
    PIDS=$PID
    base=$(window 20 Grundlinie "$PID") || fail "the bare program's window did not appear"
    sleep 1
    watched baseline "$base" Leer 60 25 # the button
    end_run
}

start_x "$OUT"
start_window_manager "$OUT"
# A warm-up run of each fills the caches of the system and of fontconfig.
game_run >/dev/null
baseline_run >/dev/null
for _ in $(seq "$RUNS"); do
    game_run
    baseline_run
done
