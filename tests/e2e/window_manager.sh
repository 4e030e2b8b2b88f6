# Shell functions for the end-to-end tests: a window manager on the X display, and what it says
# about the stacking, the focus and the frames. Sourced; DISPLAY is set.

# Starts openbox and waits until it manages the screen; sets WM to its process id.
start_window_manager() { # folder for its log
    command -v openbox >/dev/null ||
        { echo "FAILED: openbox is missing (./scripts/deps.sh --test installs it)" >&2; exit 1; }
    # On a busy machine openbox now and then fails to open a display that has just come up:
    # a second and a third try, each a second later.
    for try in 1 2 3; do
        [ "$try" -eq 1 ] || sleep 1
        openbox --sm-disable >>"$1/openbox.log" 2>&1 &
        WM=$!
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
            kill -0 "$WM" 2>/dev/null || break
            sleep 0.1
        done
        kill "$WM" 2>/dev/null || true
    done
    echo "FAILED: openbox did not start on $DISPLAY (see $1/openbox.log)" >&2
    exit 1
}

# True when the first window lies above the second in the window manager's stacking order
# (_NET_CLIENT_LIST_STACKING runs from the bottom to the top). Window ids as xdotool gives them.
above() {
    position=0
    upper=-1
    lower=-1
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*#//' | tr ',' ' '); do
        [ "$((id))" -eq "$1" ] && upper=$position
        [ "$((id))" -eq "$2" ] && lower=$position
        position=$((position + 1))
    done
    [ "$lower" -ge 0 ] && [ "$upper" -gt "$lower" ]
}

# True when the window manager names this window the active one.
active_window_is() {
    active=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/^[^#]*# *//')
    [ "$((active))" -eq "$1" ]
}

# True when the window with its frame (_NET_FRAME_EXTENTS) lies wholly on the screen.
on_screen() {
    eval "$(xdotool getwindowgeometry --shell "$1")" # X, Y, WIDTH, HEIGHT of the client area
    set -- $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/^[^=]*= *//' | tr -d ',')
    screen=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\).*/\1/p')
    [ $((X - $1)) -ge 0 ] && [ $((Y - $3)) -ge 0 ] &&
        [ $((X + WIDTH + $2)) -le "${screen%x*}" ] && [ $((Y + HEIGHT + $4)) -le "${screen#*x}" ]
}
