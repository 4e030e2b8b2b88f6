#!/usr/bin/env python3
"""Start-up to the first painted start screen, whole process, under Xvfb.

The game (startup_harness: the program ending after the start screen's first paint) and the
baseline (startup_baseline: a bare Qt window of the same size with one button) are run in turn,
each in a fresh folder holding the shipped data files, by map_watch, which sees from outside when
the window is mapped. Prints the medians of the time from exec to the first paint and to the
mapped window, of the peak memory and of the processor time, the instructions to the first paint
counted by callgrind, and the ratios of the game's figures to the baseline's.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TARGETS = {"paint_ms": 1.10, "mapped_ms": 1.10, "instructions_M": 1.25, "peak_rss_MB": 1.25}


def start_xvfb(display):
    """Starts Xvfb on the given display, or on a free one it picks; gives (process, display)."""
    command = ["Xvfb", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"]
    if display:
        process = subprocess.Popen(command + [display], stderr=subprocess.DEVNULL)
    else:
        process = subprocess.Popen(command + ["-displayfd", "1"], stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        display = ":" + process.stdout.readline().decode().strip()
    # Ready once a client can connect.
    for _ in range(100):
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return process, display
        time.sleep(0.05)
    process.kill()
    sys.exit("Xvfb did not start on " + display)


def run_once(watch, program, folder, environment):
    """Milliseconds from exec to the first paint and to the mapped window, processor time in
    milliseconds and peak resident memory in MB of one run."""
    result = subprocess.run([watch, program], cwd=folder, env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if result.returncode != 0:
        sys.exit(f"{program} failed with {result.returncode}")
    seen = dict(line.split(" ", 1) for line in result.stdout.splitlines() if " " in line)
    if not {"spawned", "mapped", "painted"} <= seen.keys():
        sys.exit(f"{program}: no mapped window or first paint in {result.stdout!r}")
    spawned = int(seen["spawned"])
    return ((int(seen["painted"]) - spawned) / 1e6, (int(seen["mapped"]) - spawned) / 1e6,
            int(seen["cpu"]) / 1e6, int(seen["peak_rss"]) / 1e6)


def instructions(program, folder, environment):
    """Instructions from exec to the first paint, in millions, counted by callgrind (the programs
    stop its count at their first paint)."""
    out = os.path.join(folder, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, program],
                   cwd=folder, env=environment, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    with open(out) as source:
        totals = re.search(r"^(?:summary|totals): (\d+)", source.read(), re.MULTILINE)
    os.remove(out)
    return int(totals.group(1)) / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="build folder holding bench/startup_harness")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--display", help="X display for Xvfb, e.g. :71 (default: a free one)")
    parser.add_argument("--json", help="write the figures to this file")
    arguments = parser.parse_args()

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(arguments.build)
    watch = os.path.join(build, "bench", "map_watch")
    programs = {"baseline": os.path.join(build, "bench", "startup_baseline"),
                "game": os.path.join(build, "bench", "startup_harness")}
    for needed in [watch] + list(programs.values()):
        if not os.path.exists(needed):
            sys.exit(f"{needed} is missing (map_watch needs the XCB headers, libxcb1-dev)")
    if not shutil.which("valgrind"):
        sys.exit("valgrind is missing: it counts the instructions to the first paint")
    folder = tempfile.mkdtemp(prefix="profitrate-startup-")
    for name in ("standardliste.txt", "info.rtf"):
        source = os.path.join(root, "data", name)
        if os.path.exists(source):
            shutil.copy(source, folder)
        else:
            print(f"note: data/{name} does not exist yet, started without it")

    xvfb, display = start_xvfb(arguments.display)
    environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    environment.pop("XAUTHORITY", None)
    names = ("paint_ms", "mapped_ms", "cpu_ms", "peak_rss_MB")
    try:
        # Warm-up runs fill the caches of the system and of fontconfig for both.
        for _ in range(3):
            for program in programs.values():
                run_once(watch, program, folder, environment)
        figures = {name: {figure: [] for figure in names} for name in programs}
        for _ in range(arguments.runs):
            for name, program in programs.items():
                for figure, value in zip(names, run_once(watch, program, folder, environment)):
                    figures[name][figure].append(value)
        counted = {name: instructions(program, folder, environment)
                   for name, program in programs.items()}
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)

    result = {name: {figure: statistics.median(values) for figure, values in runs.items()}
              for name, runs in figures.items()}
    for name in programs:
        result[name]["instructions_M"] = counted[name]
    result["runs"] = arguments.runs
    result["load_average"] = os.getloadavg()[0]
    print(f"start-up, median of {arguments.runs} runs each, interleaved, under Xvfb {display} "
          f"(load average {result['load_average']:.1f})")
    labels = {"paint_ms": "exec to first paint", "mapped_ms": "exec to mapped window",
              "instructions_M": "instructions to first paint", "peak_rss_MB": "peak memory",
              "cpu_ms": "processor time"}
    for figure, label in labels.items():
        game, baseline = result["game"][figure], result["baseline"][figure]
        ratio = game / baseline
        unit = figure.rsplit("_", 1)[1]
        line = (f"  {label:28} game {game:8.1f} {unit:2}  baseline {baseline:8.1f} {unit:2}  "
                f"ratio {ratio:.2f}")
        if figure in TARGETS:
            verdict = "PASS" if ratio <= TARGETS[figure] else "MISS"
            line += f" (target <= {TARGETS[figure]}) {verdict}"
        print(line)
    if arguments.json:
        with open(arguments.json, "w") as out:
            json.dump(result, out, indent=2)


if __name__ == "__main__":
    main()
