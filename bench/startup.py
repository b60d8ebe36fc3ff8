#!/usr/bin/env python3
"""Start-up benchmark: time from process start to the first frame shown.

Runs build/korvane and, as the floor, a bare QML window of the same size
(build/bench/bench_bare_window), each several times, on the same platform
(offscreen unless QT_QPA_PLATFORM says otherwise) with the software renderer.
The first frame is the first line of Qt's own render-loop timing log. Prints
the median of each and their ratio (goal: within 1.3x of the bare window).

    python3 bench/startup.py [--runs N] [--build DIR]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def first_frame_seconds(cmd, env):
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL)
    try:
        deadline = start + 30
        for raw in proc.stderr:
            if b"Frame rendered" in raw:
                return time.monotonic() - start
            if time.monotonic() > deadline:
                break
        return None
    finally:
        proc.kill()
        proc.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    args = ap.parse_args()

    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env["QT_QUICK_BACKEND"] = "software"
    env["QT_LOGGING_RULES"] = "qt.scenegraph.time.renderloop=true"
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    data = tempfile.mkdtemp(prefix="korvane-bench-")
    env["LOCALAPPDATA"] = data  # keep the user's settings and log out of it

    programs = {
        "korvane": [os.path.join(args.build, "korvane")],
        "bare window": [os.path.join(args.build, "bench", "bench_bare_window")],
    }
    medians = {}
    for name, cmd in programs.items():
        first_frame_seconds(cmd, env)  # warm the file cache
        times = [t for t in (first_frame_seconds(cmd, env) for _ in range(args.runs)) if t is not None]
        if not times:
            print(f"{name}: no frame seen", file=sys.stderr)
            return 1
        medians[name] = statistics.median(times)
        print(f"{name:12s} first frame: median {medians[name] * 1000:7.1f} ms "
              f"(min {min(times) * 1000:.1f}, max {max(times) * 1000:.1f}, {len(times)} runs)")
    ratio = medians["korvane"] / medians["bare window"]
    print(f"ratio korvane / bare window: {ratio:.2f} (goal <= 1.30)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
