#!/usr/bin/env python3
"""The results window's first opening as a player sees it, under Xvfb with openbox.

Each run starts the program in a fresh folder, starts a game and makes three picks with xdotool,
and then opening_watch clicks the fourth tile (comments shown, so the results window opens) with
a real X click (XTest) and watches through Damage until every pixel of the window "Auswertung"
on the screen has been drawn. The baseline, in turn with it on the same X server, is a bare Qt
program whose button opens its first new window (opening_baseline). Prints the medians from
the click to the window mapped, to its first drawing and to its whole first paint, and the
difference of the last against the baseline, which the target holds within one 60 Hz frame.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import start_xvfb  # noqa: E402

FRAME_MS = 1000 / 60
GAME_TITLE = "Jagd nach der Profitrate"


def xdotool(*arguments, environment):
    return subprocess.run(["xdotool", *arguments], env=environment, check=True,
                          stdout=subprocess.PIPE, text=True).stdout.strip()


def window(title, pid, environment, seconds=20):
    """The id of the visible window of this process with this exact title, once it shows."""
    ends = time.monotonic() + seconds
    while time.monotonic() < ends:
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                                "--name", f"^{title}$"], env=environment,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.1)
    sys.exit(f"no window \"{title}\" appeared")


def click(window_id, x, y, environment):
    xdotool("mousemove", "--window", window_id, str(x), str(y), "click", "1",
            environment=environment)
    time.sleep(0.25)


def tile_centre(n):
    """The centre of tile n in the game window: six rows, three columns."""
    column, row = (n - 1) // 6, (n - 1) % 6
    return 8 + 204 * column + 100, 8 + 52 * row + 24


def watch(tool, window_id, title, x, y, environment):
    """Milliseconds from the click to the window mapped, first drawn and wholly painted."""
    result = subprocess.run([tool, window_id, title, str(x), str(y)], env=environment,
                            stdout=subprocess.PIPE, text=True)
    seen = dict(line.split(" ", 1) for line in result.stdout.splitlines() if " " in line)
    if result.returncode != 0 or "painted" not in seen:
        sys.exit(f"opening_watch saw no paint of \"{title}\": {result.stdout!r}")
    start = int(seen["input"])
    return tuple((int(seen[name]) - start) / 1e6 for name in ("mapped", "drawn", "painted"))


def end(process):
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def game_run(build, data, tool, environment):
    folder = tempfile.mkdtemp(prefix="profitrate-opening-")
    for name in ("standardliste.txt", "info.rtf"):
        shutil.copy(os.path.join(data, name), folder)
    program = subprocess.Popen([os.path.join(build, "src", "profitrate")], cwd=folder,
                               env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        start = window("Ein Spiel", program.pid, environment)
        click(start, 548, 116, environment)  # Start
        game = window(GAME_TITLE, program.pid, environment)
        click(game, 700, 86, environment)  # the name field
        xdotool("type", "--delay", "20", "Bench", environment=environment)
        click(game, 708, 24, environment)  # Neues Spiel
        for n in (1, 2, 3):
            click(game, *tile_centre(n), environment)
        # What the picks set going (the results window made and painted off screen) is done.
        time.sleep(1.0)
        return watch(tool, game, "Auswertung", *tile_centre(5), environment)
    finally:
        end(program)
        shutil.rmtree(folder, ignore_errors=True)


def baseline_run(build, tool, environment):
    program = subprocess.Popen([os.path.join(build, "bench", "opening_baseline")],
                               env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        base = window("Grundlinie", program.pid, environment)
        time.sleep(1.0)
        return watch(tool, base, "Leer", 60, 25, environment)
    finally:
        end(program)


def start_openbox(environment, folder):
    log = open(os.path.join(folder, "openbox.log"), "w")
    openbox = subprocess.Popen(["openbox", "--sm-disable"], env=environment, stdout=log,
                               stderr=log)
    for _ in range(100):
        check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=environment,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if "window id" in check.stdout:
            return openbox
        time.sleep(0.1)
    sys.exit("openbox did not start")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="build folder holding bench/ and src/profitrate")
    parser.add_argument("--game-build", help="build folder whose src/profitrate is measured, "
                        "e.g. an earlier version's (default: BUILD)")
    parser.add_argument("--runs", type=int, default=20, help="program runs of each")
    parser.add_argument("--display", help="X display for Xvfb, e.g. :71 (default: a free one)")
    parser.add_argument("--json", help="write the figures to this file")
    arguments = parser.parse_args()

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(arguments.build)
    game_build = os.path.abspath(arguments.game_build or arguments.build)
    tool = os.path.join(build, "bench", "opening_watch")
    for needed in (tool, os.path.join(build, "bench", "opening_baseline"),
                   os.path.join(game_build, "src", "profitrate")):
        if not os.path.exists(needed):
            sys.exit(f"{needed} is missing (opening_watch needs libxcb-xtest0-dev and "
                     "libxcb-damage0-dev)")
    for command in ("openbox", "xdotool", "xprop"):
        if not shutil.which(command):
            sys.exit(f"{command} is missing (./scripts/deps.sh --test installs it)")

    logs = tempfile.mkdtemp(prefix="profitrate-opening-x-")
    xvfb, display = start_xvfb(arguments.display)
    environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    environment.pop("XAUTHORITY", None)
    openbox = start_openbox(environment, logs)
    names = ("mapped_ms", "drawn_ms", "painted_ms")
    figures = {arm: {name: [] for name in names} for arm in ("game", "baseline")}
    try:
        # A warm-up run of each fills the caches of the system and of fontconfig.
        game_run(game_build, os.path.join(root, "data"), tool, environment)
        baseline_run(build, tool, environment)
        for _ in range(arguments.runs):
            for arm, run in (("game", lambda: game_run(game_build, os.path.join(root, "data"),
                                                        tool, environment)),
                             ("baseline", lambda: baseline_run(build, tool, environment))):
                for name, value in zip(names, run()):
                    figures[arm][name].append(value)
    finally:
        end(openbox)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(logs, ignore_errors=True)

    result = {arm: {name: statistics.median(values) for name, values in runs.items()}
              for arm, runs in figures.items()}
    result["samples"] = figures
    result["runs"] = arguments.runs
    result["load_average"] = os.getloadavg()[0]
    labels = {"mapped_ms": "click to window mapped", "drawn_ms": "click to first drawing",
              "painted_ms": "click to whole first paint"}
    print(f"first opening from outside, median of {arguments.runs} program runs each, "
          f"interleaved, under Xvfb {display} with openbox (load average "
          f"{result['load_average']:.1f})")
    for name, label in labels.items():
        game, baseline = result["game"][name], result["baseline"][name]
        print(f"  {label:28} results window {game:6.1f} ms  bare window {baseline:6.1f} ms  "
              f"beyond it {game - baseline:6.1f} ms")
    beyond = result["game"]["painted_ms"] - result["baseline"]["painted_ms"]
    print(f"  whole first paint beyond a bare window: {beyond:.1f} ms (target <= "
          f"{FRAME_MS:.1f} ms) {'PASS' if beyond <= FRAME_MS else 'MISS'}")
    if arguments.json:
        with open(arguments.json, "w") as out:
            json.dump(result, out, indent=2)


if __name__ == "__main__":
    main()
