"""Starts the program and plays one whole game through AT-SPI alone: it finds the controls by
role and name, presses buttons and tiles with their actions, types the name through the text
interface, and reads the tiles, the formula and the highscore back."""
import os
import subprocess
import sys
import time

import pyatspi

PROGRAM, WORK, LIST_FILE, WINDOW_MANAGER = sys.argv[1:5]


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=20.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # the bus may answer late while windows come and go
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail(what)


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_all(root, role, name=None):
    return [a for a in descendants(root)
            if a.getRole() == role and (name is None or a.name == name)]


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def enabled(accessible):
    return accessible.getState().contains(pyatspi.STATE_ENABLED)


def press(accessible):
    action = accessible.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click"):
            action.doAction(i)
            return
    fail("no press action on %r (%s)" % (accessible.name, accessible.getRoleName()))


def window_manager_says(check, *windows):
    """Asks the window manager through the shell functions in window_manager.sh; windows are
    titles, looked up with xdotool."""
    ids = []
    for title in windows:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                               capture_output=True, text=True).stdout.split()
        if not found:
            return False
        ids.append(found[0])
    return subprocess.run(["sh", "-c", '. "$0"; "$@"', WINDOW_MANAGER, check] + ids).returncode == 0


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name.lower() == "profitrate":
            return app
    return None


def frame(app, title):
    for window in app:
        if window is not None and window.name == title and showing(window):
            return window
    return None


with open(LIST_FILE, "rb") as f:
    NAMES = [line.decode("cp1252") for line in f.read().split(b"\r\n")[:18]]

env = dict(os.environ)
env.pop("QT_QPA_PLATFORM", None)
game = subprocess.Popen([PROGRAM], cwd=WORK, env=env)
try:
    app = wait_for("the program did not appear on the accessibility bus", application)
    start = wait_for("no start screen", lambda: frame(app, "Ein Spiel"))
    if not [a for a in descendants(start) if a.name == "Titelbild: Jagd nach der Profitrate"]:
        fail("the title picture has no name")
    press(find_all(start, pyatspi.ROLE_PUSH_BUTTON, "Info")[0])
    wait_for("the info box does not appear as a text named 'Info'", lambda: [
        a for a in descendants(start) if a.name == "Info" and a.getRole() != pyatspi.ROLE_PUSH_BUTTON
        and showing(a)])
    press(find_all(start, pyatspi.ROLE_PUSH_BUTTON, "Start")[0])

    window = wait_for("no game window", lambda: frame(app, "Jagd nach der Profitrate"))
    tiles = wait_for("the tiles are not push buttons with the measures' names", lambda: [
        b for b in find_all(window, pyatspi.ROLE_PUSH_BUTTON) if b.name in NAMES
        and len([t for t in find_all(window, pyatspi.ROLE_PUSH_BUTTON) if t.name in NAMES]) == 18])
    by_name = {tile.name: tile for tile in tiles}
    if sorted(by_name) != sorted(NAMES):
        fail("the tiles read %r" % sorted(by_name))

    name_field = [a for a in descendants(window) if a.name == "Name des Spielers"
                  and a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)][0]
    name_field.queryEditableText().setTextContents("Anna")
    press(find_all(window, pyatspi.ROLE_PUSH_BUTTON, "Neues Spiel")[0])

    def formula():
        parts = {}
        for a in descendants(window):
            if a.getRole() == pyatspi.ROLE_LABEL and a.description:
                parts[a.description] = a.name
        return (parts.get("Zähler der Profitrate: Mehrwert"),
                parts.get("Nenner der Profitrate: konstantes plus variables Kapital"),
                parts.get("Profitrate in Prozent"))

    wait_for("the formula does not start at 20 %",
             lambda: formula() == ("2", "8  +  2", " = 20 %"))
    picked = [NAMES[0], NAMES[1], NAMES[4], NAMES[11]]
    previous = formula()
    for name in picked:
        tile = by_name[name]
        if not enabled(tile):
            fail("the fresh tile %r is not enabled" % name)
        press(tile)
        wait_for("the tile %r did not turn used" % name, lambda: not enabled(tile))
        wait_for("the formula did not change after %r" % name, lambda: formula() != previous)
        previous = formula()
        print("picked %r: %s / %s %s" % ((name,) + previous))
        if not tile.description:
            fail("the used tile %r has no description" % name)
    rate = previous[2].strip()
    if not (rate.startswith("= ") and rate.endswith(" %")):
        fail("the rate reads %r" % previous[2])
    entry = rate[2:-2] + "  Anna"

    # The results open on top of the game window, and the focus stays in the name field.
    wait_for("the fourth pick opened no results window", lambda: frame(app, "Auswertung"))
    wait_for("the results window lies below the game window",
             lambda: window_manager_says("above", "Auswertung", "Jagd nach der Profitrate"))
    wait_for("the game window lost the focus",
             lambda: window_manager_says("active_window_is", "Jagd nach der Profitrate"))
    wait_for("the name field lost the focus",
             lambda: name_field.getState().contains(pyatspi.STATE_FOCUSED))
    if not window_manager_says("above", "Auswertung", "Jagd nach der Profitrate"):
        fail("the results window went below the game window")
    print("results above the game window, focus in the name field")

    highscore = [a for a in descendants(window) if a.name == "Highscore"
                 and a.getRole() == pyatspi.ROLE_LIST][0]
    wait_for("the highscore does not read %r" % entry,
             lambda: [item.name for item in highscore] == [entry])
    print("highscore: %r" % entry)

    press(find_all(window, pyatspi.ROLE_PUSH_BUTTON, "Ende")[0])
    status = game.wait(timeout=20)
    if status != 0:
        fail("the program ended with status %d" % status)
finally:
    if game.poll() is None:
        game.kill()
