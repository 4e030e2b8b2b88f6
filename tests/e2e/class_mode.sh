#!/bin/sh
# The class mode from outside: three programs started with "--klasse" each play one game into
# one class folder and end, leaving no folder in the settings, and a fourth, started with it too,
# shows all three games in the tab "Klasse", which it saves as one CSV file.
# Usage: class_mode.sh PROGRAM DATA_DIR OUT_DIR
set -eu
PROGRAM=$1
DATA=$2
OUT=$3
rm -rf "$OUT"
mkdir -p "$OUT/klasse" "$OUT/home" "$OUT/config"
# Settings and the save dialog's folder stay in the test's own folders.
export HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/config"

. "$(dirname "$0")/x_session.sh"
start_x "$OUT"

# Opens the game window of the program PID; sets GAME_WINDOW.
open_game() {
    START=$(window 20 "Ein Spiel" "$PID") || fail "the start screen of $PID did not appear"
    click "$START" 548 116 # Start
    GAME_WINDOW=$(window 10 "Jagd nach der Profitrate" "$PID") ||
        fail "the game window of $PID did not appear"
}
play_game() { # name, then four tiles
    xdotool windowfocus --sync "$GAME_WINDOW"
    click "$GAME_WINDOW" 700 86 # the name field
    type_text "$1"
    click "$GAME_WINDOW" 708 24 # Neues Spiel
    shift
    for n in "$@"; do tile "$n"; done
}

for player in Anna Ben Cem; do
    start_program "$OUT/$player" --klasse "$OUT/klasse"
    open_game
    case $player in
    Anna) play_game "$player" 1 2 5 12 ;;
    Ben) play_game "$player" 7 4 13 18 ;;
    Cem) play_game "$player" 3 6 9 15 ;;
    esac
    window 10 "Auswertung" "$PID" >/dev/null || fail "$player's game opened no results window"
    shot "game-of-$player"
    # "Ende", so the next program's windows, which open at the same place, are not covered.
    click "$GAME_WINDOW" 708 496
    expect_end "$PID" "$player's program"
done
[ "$(ls "$OUT/klasse" | grep -c '^profitrate-.*\.csv$')" -eq 3 ] ||
    fail "the class folder does not hold one file per program: $(ls "$OUT/klasse")"
for player in Anna Ben Cem; do
    grep -q "^$player;" "$OUT"/klasse/profitrate-*.csv || fail "$player's game is not in the folder"
done
[ -z "$(ls "$OUT/klasse" | grep -v '^profitrate-[0-9a-f]*\.csv$')" ] ||
    fail "the class folder holds other files: $(ls "$OUT/klasse")"
# "--klasse" holds for its run only.
! grep -rqs "Ordner" "$OUT/config" || fail "a program remembered the folder of --klasse"

# The fourth program, the teacher's, runs under a window manager, which gives the results window
# the keyboard as a teacher's desktop does.
start_window_manager "$OUT"
start_program "$OUT/Lehrer" --klasse "$OUT/klasse"
open_game
xdotool windowactivate --sync "$GAME_WINDOW"
xdotool key ctrl+e
RESULTS=$(window 10 "Auswertung" "$PID") || fail "Ctrl+E opened no results window"
xdotool windowunmap --sync "$GAME_WINDOW" # out of the way of the results window
xdotool windowactivate --sync "$RESULTS"
sleep 0.5
xdotool key ctrl+Tab ctrl+Tab # "Dieses Spiel", "Alle Spiele", "Klasse"
sleep 3                       # the tab reads the folder within its polling interval
shot class-tab
xdotool key alt+k # Klasse speichern…
DIALOG=$(window 10 "Klasse speichern" "$PID") || fail "Klasse speichern… opened no file dialog"
# The name offered: "Klasse <date>.csv" in the working folder, where every save of the window goes
# first. Return goes to the dialog once it has the focus; a busy machine may give it the focus
# late, so the key is sent again until it is saved.
CSV="$OUT/Lehrer/Klasse $(date +%F).csv"
for _ in $(seq 10); do
    xdotool windowactivate --sync "$DIALOG" 2>/dev/null || true
    xdotool key Return
    for _ in $(seq 10); do [ -f "$CSV" ] && break 2; sleep 0.1; done
done
[ -f "$CSV" ] || fail "Klasse speichern… wrote no $CSV"
[ "$(wc -l <"$CSV")" -eq 4 ] || fail "$CSV does not hold a header and three games"
for player in Anna Ben Cem; do
    grep -q "^$player;" "$CSV" || fail "the tab does not show $player's game"
done
shot saved
echo "class mode passed; screenshots in $OUT"
