#!/usr/bin/env python3
"""Start-up to the first painted start screen, whole process, under Xvfb.

The game (startup_harness: the program ending after the start screen's first paint) and the
baseline (startup_baseline: a bare Qt window of the same size with one button) are run in turn,
each in a fresh folder holding the shipped data files. Prints the median wall time and the median
peak memory of each and their ratios.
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

WALL_TARGET = 1.2
MEMORY_TARGET = 1.3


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


def run_once(program, folder, environment):
    """Wall time and processor time in seconds and peak resident memory in bytes of one run."""
    start = time.perf_counter()
    child = subprocess.Popen([program], cwd=folder, env=environment,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{program} failed with {child.returncode}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="build folder holding bench/startup_harness")
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--display", help="X display for Xvfb, e.g. :71 (default: a free one)")
    parser.add_argument("--json", help="write the figures to this file")
    arguments = parser.parse_args()

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(arguments.build)
    game = os.path.join(build, "bench", "startup_harness")
    baseline = os.path.join(build, "bench", "startup_baseline")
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
    try:
        # Warm-up runs fill the caches of the system and of fontconfig for both.
        for _ in range(3):
            run_once(baseline, folder, environment)
            run_once(game, folder, environment)
        figures = {"baseline": ([], [], []), "game": ([], [], [])}
        for _ in range(arguments.runs):
            for name, program in (("baseline", baseline), ("game", game)):
                for figure, value in zip(figures[name], run_once(program, folder, environment)):
                    figure.append(value)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)

    result = {
        name: {"wall_ms": statistics.median(walls) * 1000,
               "cpu_ms": statistics.median(cpus) * 1000,
               "peak_rss_MB": statistics.median(peaks) / 1e6}
        for name, (walls, cpus, peaks) in figures.items()
    }
    result["runs"] = arguments.runs
    wall_ratio = result["game"]["wall_ms"] / result["baseline"]["wall_ms"]
    memory_ratio = result["game"]["peak_rss_MB"] / result["baseline"]["peak_rss_MB"]
    print(f"start-up, median of {arguments.runs} runs each, interleaved, under Xvfb {display}")
    print(f"  wall time    game {result['game']['wall_ms']:7.1f} ms   "
          f"baseline {result['baseline']['wall_ms']:7.1f} ms   ratio {wall_ratio:.2f} "
          f"(target <= {WALL_TARGET}) {'PASS' if wall_ratio <= WALL_TARGET else 'MISS'}")
    print(f"  peak memory  game {result['game']['peak_rss_MB']:7.1f} MB   "
          f"baseline {result['baseline']['peak_rss_MB']:7.1f} MB   ratio {memory_ratio:.2f} "
          f"(target <= {MEMORY_TARGET}) {'PASS' if memory_ratio <= MEMORY_TARGET else 'MISS'}")
    # Processor time varies less than wall time on a busy machine; shown for reference.
    print(f"  cpu time     game {result['game']['cpu_ms']:7.1f} ms   "
          f"baseline {result['baseline']['cpu_ms']:7.1f} ms   ratio "
          f"{result['game']['cpu_ms'] / result['baseline']['cpu_ms']:.2f}")
    if arguments.json:
        with open(arguments.json, "w") as out:
            json.dump(result, out, indent=2)


if __name__ == "__main__":
    main()
