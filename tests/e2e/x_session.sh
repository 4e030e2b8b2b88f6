# Shell functions for the end-to-end tests: an X server (Xvfb) with a window manager, the program
# started on it, input from outside (xdotool) and screenshots. Sourced by the scripts beside it
# after they have set PROGRAM, DATA and OUT (and E2E_HELPERS, this folder, from elsewhere);
# everything started here ends when the script exits.

. "${E2E_HELPERS:-$(dirname "$0")}/window_manager.sh"

XVFB=""
WM=""
PIDS="" # the programs and services still running
STEP=0

# Starts an X server and waits until it answers; sets DISPLAY and XVFB. The display is
# E2E_DISPLAY where that is set, otherwise the first free one, which Xvfb tells.
start_x() { # folder for its log, screen size (1280x1024 unless given)
    rm -f "$1/display"
    if [ -n "${E2E_DISPLAY:-}" ]; then
        echo "$E2E_DISPLAY" >"$1/display"
        Xvfb ":$E2E_DISPLAY" -screen 0 "${2:-1280x1024}x24" -nolisten tcp >"$1/xvfb.log" 2>&1 &
    else
        Xvfb -displayfd 3 -screen 0 "${2:-1280x1024}x24" -nolisten tcp 3>"$1/display" \
            >"$1/xvfb.log" 2>&1 &
    fi
    XVFB=$!
    for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
    [ -s "$1/display" ] || { echo "FAILED: Xvfb named no display (see $1/xvfb.log)" >&2; exit 1; }
    export DISPLAY=":$(cat "$1/display")"
    for _ in $(seq 150); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "FAILED: the X server on $DISPLAY did not answer (see $1/xvfb.log)" >&2
    exit 1
}

# Ends the programs, the window manager and the X server, and waits until the server is gone.
stop_x() {
    for pid in $PIDS $WM $XVFB; do kill "$pid" 2>/dev/null || true; done
    [ -z "$XVFB" ] || wait "$XVFB" 2>/dev/null || true
    PIDS=""
    WM=""
    XVFB=""
}
trap stop_x EXIT
# Stopped from outside (Ctrl+C, kill), the script still ends what it started.
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts the program in a working folder of its own, beside a copy of the shipped list and info
# text, on the X server rather than offscreen; sets PID.
start_program() { # folder, arguments...
    folder=$1
    shift
    mkdir -p "$folder"
    cp "$DATA/standardliste.txt" "$DATA/info.rtf" "$folder/"
    (cd "$folder" && exec env -u QT_QPA_PLATFORM "$PROGRAM" "$@") &
    PID=$!
    PIDS="$PIDS $PID"
}

# Waits up to five seconds for a program to end after "Ende"; fails unless it ended with status 0.
expect_end() { # process id, what to call it in a failure
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$1" 2>/dev/null; then
        fail "$2 did not end after Ende"
    fi
    wait "$1" && status=0 || status=$?
    # Ended: the clean-up must not send a signal to another process that gets its id.
    running=""
    for pid in $PIDS; do [ "$pid" = "$1" ] || running="$running $pid"; done
    PIDS=$running
    [ "$status" -eq 0 ] || fail "$2 ended with status $status"
}

shot() { # name: the whole screen into OUT, numbered in the order taken
    STEP=$((STEP + 1))
    sleep 0.4
    import -window root "$OUT/$(printf %02d "$STEP")-$1.png"
}
fail() {
    echo "FAILED: $*" >&2
    shot failure 2>/dev/null || true
    exit 1
}

# The id of the visible window with this exact title once it shows, of the given process only
# where one is given; fails (status 124) after the seconds.
window() { # seconds, title, process id
    timeout "$1" sh -c '
        if [ -n "$1" ]; then
            xdotool search --sync --all --onlyvisible --pid "$1" --name "^$0\$"
        else
            xdotool search --sync --onlyvisible --name "^$0\$"
        fi | head -n 1' "$2" "${3:-}"
}
click() { # window id, x, y inside the window's client area
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.25
}
type_text() {
    xdotool type --delay 40 "$1"
    sleep 0.2
}
tile_centre() { # "x y" of the centre of tile n in the game window: six rows, three columns
    column=$((($1 - 1) / 6))
    row=$((($1 - 1) % 6))
    echo $((8 + 204 * column + 100)) $((8 + 52 * row + 24))
}
tile() { # clicks tile n in GAME_WINDOW
    click "$GAME_WINDOW" $(tile_centre "$1")
}
