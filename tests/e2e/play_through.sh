#!/bin/sh
# Plays the built program as a player would: a real X server (Xvfb), real input events from
# outside (xdotool), screenshots of every step. Usage: play_through.sh PROGRAM DATA_DIR OUT_DIR
set -eu
PROGRAM=$1
DATA=$2
OUT=$3
rm -rf "$OUT"
mkdir -p "$OUT"

. "$(dirname "$0")/x_session.sh"
start_x "$OUT"
# A real window manager, as on a player's desktop: it frames, stacks and focuses the windows.
start_window_manager "$OUT"

start_program "$OUT/work"
GAME=$PID

START=$(window 20 "Ein Spiel") ||
    fail "the start screen did not appear"
shot start-screen

click "$START" 548 20 # Info
shot info
click "$START" 548 52 # Hilfen
shot help-switch
click "$START" 390 48 # "nicht anzeigen" in the group box
shot comments-hidden

click "$START" 548 84 # Werte
EDITOR=$(window 10 "Hier können Änderungen der Werte für das Spiel eingegeben werden") ||
    fail "the values editor did not appear"
shot editor
click "$EDITOR" 120 37 # the name of measure 1, current cell
type_text "Mehr Pausen"
xdotool key Return
shot editor-edited
click "$EDITOR" 860 498 # Speichern
sleep 0.5
[ -f "$OUT/work/eigenliste.txt" ] || fail "Speichern wrote no eigenliste.txt"
head -n 1 "$OUT/work/eigenliste.txt" | grep -q "^Mehr Pausen" || fail "the edited name was not saved"
[ "$(wc -l <"$OUT/work/eigenliste.txt")" -eq 90 ] || fail "the own list does not hold 90 lines"
click "$EDITOR" 940 498 # Zurück
shot back-to-start

click "$START" 548 116 # Start
GAME_WINDOW=$(window 10 "Jagd nach der Profitrate") ||
    fail "the game window did not appear"
shot game-window

play_game() { # name, then four tiles
    click "$GAME_WINDOW" 700 86 # the name field
    type_text "$1"
    click "$GAME_WINDOW" 708 24 # Neues Spiel
    shift
    for n in "$@"; do tile "$n"; done
}
play_game "Anna" 1 2 5 12
shot first-game
# Comments are hidden, so the results window waits for Ctrl+E.
[ -z "$(xdotool search --onlyvisible --name "^Auswertung\$")" ] || fail "the results window opened with helps hidden"
xdotool windowactivate --sync "$GAME_WINDOW"
xdotool key ctrl+e
RESULTS=$(window 10 "Auswertung") ||
    fail "Ctrl+E opened no results window"
shot results
xdotool key ctrl+Tab # "Alle Spiele": there "Speichern…" saves every game
sleep 0.5
xdotool key alt+s # Speichern…
window 10 "Alle Spiele speichern" >/dev/null ||
    fail "Speichern… opened no file dialog"
shot save-dialog
xdotool key Return # the name offered: spiele.csv in the working folder
for _ in $(seq 30); do [ -f "$OUT/work/spiele.csv" ] && break; sleep 0.1; done
[ -f "$OUT/work/spiele.csv" ] || fail "Speichern… wrote no spiele.csv"
[ "$(head -c 3 "$OUT/work/spiele.csv" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    fail "the CSV file does not begin with a byte-order mark"
[ "$(wc -l <"$OUT/work/spiele.csv")" -eq 2 ] || fail "the CSV file does not hold a header and one game"
grep -q "^Anna;Mehr Pausen;" "$OUT/work/spiele.csv" || fail "the CSV file does not hold Anna's game with the edited name"
shot saved
xdotool windowactivate --sync "$RESULTS"
xdotool key ctrl+shift+Tab # back to "Dieses Spiel"
sleep 0.5
xdotool key Escape
sleep 0.3
[ -z "$(xdotool search --onlyvisible --name "^Auswertung\$")" ] || fail "Escape did not close the results window"
kill -0 "$GAME" 2>/dev/null || fail "closing the results window ended the program"

# Comments shown again (a double click on the status line): the fourth pick opens the results.
xdotool mousemove --window "$GAME_WINDOW" 300 496 click --repeat 2 --delay 80 1
sleep 0.3
play_game "Ben" 7 4 13 18
RESULTS=$(window 10 "Auswertung") ||
    fail "the fourth pick opened no results window with comments shown"
sleep 1
shot second-results
above "$RESULTS" "$GAME_WINDOW" ||
    fail "the results window lies below the game window: $(xprop -root _NET_CLIENT_LIST_STACKING)"
active_window_is "$GAME_WINDOW" ||
    fail "the game window lost the focus to the results window"
on_screen "$RESULTS" || fail "the results window does not lie wholly on the screen"
# The next player types at once: the keys reach the name field, as the saved games show below.
type_text "Cem"
click "$GAME_WINDOW" 708 24 # Neues Spiel
for n in 3 6 9 10; do tile "$n"; done
sleep 0.5
above "$RESULTS" "$GAME_WINDOW" || fail "the results window went below the game window"
shot third-game
# Keyboard only: the next name and Return start the next game and bring the board up over the
# results window, which stays open, with the tiles in sight and the keys.
type_text "Dora"
xdotool key Return
sleep 0.5
above "$GAME_WINDOW" "$RESULTS" || fail "Return left the results window over the board"
active_window_is "$GAME_WINDOW" || fail "the board did not take the keys after Return"
[ -n "$(xdotool search --onlyvisible --name "^Auswertung\$")" ] || fail "Return closed the results window"
shot fourth-game-by-return
xdotool windowactivate --sync "$RESULTS"
xdotool key ctrl+Tab # "Alle Spiele"
sleep 0.5
xdotool key alt+s # Speichern…
window 10 "Alle Spiele speichern" >/dev/null || fail "Speichern… opened no file dialog again"
xdotool key ctrl+a
type_text "alle.csv"
xdotool key Return
for _ in $(seq 30); do [ -f "$OUT/work/alle.csv" ] && break; sleep 0.1; done
[ "$(wc -l <"$OUT/work/alle.csv")" -eq 4 ] || fail "alle.csv does not hold a header and three games"
grep -q "^Cem;" "$OUT/work/alle.csv" || fail "the name typed after the fourth pick did not reach the name field"
shot saved-again
xdotool key ctrl+shift+Tab # back to "Dieses Spiel", which gives the game window its room again
sleep 0.5

click "$GAME_WINDOW" 708 496 # Ende
expect_end "$GAME" "the program"
cmp -s "$OUT/work/standardliste.txt" "$DATA/standardliste.txt" || fail "the standard list changed"
echo "end-to-end play-through passed; screenshots in $OUT"
