#!/usr/bin/env python3
"""The results window's first opening as a player sees it, under Xvfb with openbox.

The runs (opening_runs.sh, with the end-to-end tests' X session and input helpers): each starts
the program in a fresh folder, starts a game and makes three picks with xdotool, and then
opening_watch clicks the fourth tile (comments shown, so the results window opens) with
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

FRAME_MS = 1000 / 60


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
    program = os.path.join(game_build, "src", "profitrate")
    for needed in (os.path.join(build, "bench", "opening_watch"),
                   os.path.join(build, "bench", "opening_baseline"), program):
        if not os.path.exists(needed):
            sys.exit(f"{needed} is missing (opening_watch needs libxcb-xtest0-dev and "
                     "libxcb-damage0-dev)")
    for command in ("Xvfb", "openbox", "xdotool", "xprop"):
        if not shutil.which(command):
            sys.exit(f"{command} is missing (./scripts/deps.sh --test installs it)")

    out = tempfile.mkdtemp(prefix="profitrate-opening-x-")
    command = ["sh", os.path.join(root, "bench", "opening_runs.sh"), program,
               os.path.join(build, "bench"), os.path.join(root, "data"), out,
               str(arguments.runs)]
    environment = dict(os.environ, XDG_RUNTIME_DIR=out)
    if arguments.display:
        environment["E2E_DISPLAY"] = arguments.display.lstrip(":")
    done = subprocess.run(command, env=environment, stdout=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"the runs failed; the screen and the logs are in {out}")
    shutil.rmtree(out, ignore_errors=True)
    names = ("mapped_ms", "drawn_ms", "painted_ms")
    figures = {arm: {name: [] for name in names} for arm in ("game", "baseline")}
    for line in done.stdout.splitlines():
        arm, *nanoseconds = line.split()
        for name, value in zip(names, nanoseconds):
            figures[arm][name].append(int(value) / 1e6)

    result = {arm: {name: statistics.median(values) for name, values in runs.items()}
              for arm, runs in figures.items()}
    result["samples"] = figures
    result["runs"] = arguments.runs
    result["load_average"] = os.getloadavg()[0]
    labels = {"mapped_ms": "click to window mapped", "drawn_ms": "click to first drawing",
              "painted_ms": "click to whole first paint"}
    print(f"first opening from outside, median of {arguments.runs} program runs each, "
          f"interleaved, under Xvfb with openbox (load average "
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
