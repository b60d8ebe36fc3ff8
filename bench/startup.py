#!/usr/bin/env python3
"""Start-up benchmark: time from process start to the first frame shown.

Runs build/korvane and, as the floor, a bare QML window of the same size
(build/bench/bench_bare_window), each several times, on the same platform
(offscreen unless QT_QPA_PLATFORM says otherwise) with the software renderer.
The first frame is the first line of Qt's own render-loop timing log. A third
program, also run in turn, is the bare window with only the receiver's texts in
it (build/bench/bench_text_floor, the texts written from the running program by
bench_text_floor_describe): what showing those texts costs, before any other
element. Prints the median of each, the ratios (goal: within 1.3x of the
bare window), the program's start-up phases (process start -> main -> toolkit
up -> QML loaded -> catalog and state ready -> window shown -> first frame,
then the engine made on its own thread)
and the dynamic loader's statistics for one start of each.

    python3 bench/startup.py [--runs N] [--build DIR] [--compare PROGRAM]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


PHASES = [("main", "process start -> main"), ("toolkit-up", "main -> toolkit up"),
          ("qml-loaded", "toolkit up -> QML loaded"),
          ("catalog-and-state-ready", "QML loaded -> catalog and state ready"),
          ("shown", "catalog and state ready -> window shown"), ("frame", "window shown -> first frame")]


def cpu_seconds(pid):
    """CPU time the process's threads have run so far (the scheduler's own
    account, in nanoseconds, per thread), in seconds."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return total / 1e9


def first_frame(cmd, env, after_frame=None):
    """Runs cmd until its first frame; returns (seconds to it, {phase: seconds
    since the start}) or None. Phases are what the program marks on stderr
    (startup-phase NAME MS, the monotonic clock Python's time.monotonic reads).
    With after_frame, the run goes on until that phase is marked too (or 10 s
    have passed)."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL)
    phases = {}
    try:
        deadline = start + 30
        for raw in proc.stderr:
            if raw.startswith(b"startup-phase "):
                _, name, ms = raw.split()
                phases[name.decode()] = float(ms) / 1000 - start
            if b"Frame rendered" in raw and "frame" not in phases:
                phases["frame"] = time.monotonic() - start
                phases["cpu"] = cpu_seconds(proc.pid)
                deadline = time.monotonic() + 10
            if "frame" in phases and (after_frame is None or after_frame in phases):
                return phases["frame"], phases
            if time.monotonic() > deadline:
                break
        return (phases["frame"], phases) if "frame" in phases else None
    finally:
        proc.kill()
        proc.wait()


def loader_statistics(cmd, env):
    """The dynamic loader's own account of one start (LD_DEBUG=statistics),
    read up to the first frame."""
    proc = subprocess.Popen(cmd, env=dict(env, LD_DEBUG="statistics"), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    lines = []
    try:
        for raw in proc.stderr:
            if b"Frame rendered" in raw:
                break
            text = raw.decode("utf-8", "replace").split(":", 1)[-1].strip()
            if text.startswith(("total startup time", "time needed for relocation", "number of relocations",
                                "number of relative relocations", "number of relocations from cache")) \
                    or "objects loaded" in text:
                lines.append(" ".join(text.split()))
    finally:
        proc.kill()
        proc.wait()
    return lines


def median_ms(values):
    return statistics.median(values) * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    ap.add_argument("--compare", metavar="PROGRAM", help="another build of the program, run in turn with the two")
    args = ap.parse_args()

    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env["QT_QUICK_BACKEND"] = "software"
    env["QT_LOGGING_RULES"] = "qt.scenegraph.time.renderloop=true"
    env["KORVANE_STARTUP_TIMELINE"] = "1"
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    data = tempfile.mkdtemp(prefix="korvane-bench-")
    env["LOCALAPPDATA"] = data  # keep the user's settings and log out of it

    programs = {
        "korvane": [os.path.join(args.build, "korvane")],
        "bare window": [os.path.join(args.build, "bench", "bench_bare_window")],
    }
    describe = os.path.join(args.build, "bench", "bench_text_floor_describe")
    # In the build tree, so that Qt's cache of the compiled window (kept by
    # its path) is the same file from one run of the benchmark to the next.
    texts_window = os.path.join(args.build, "bench", "texts_alone.qml")
    fonts = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui", "fonts")
    if subprocess.run([describe, texts_window], env=env, stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode == 0:
        programs["texts alone"] = [os.path.join(args.build, "bench", "bench_text_floor"), texts_window,
                                   os.path.join(fonts, "JetBrainsMono-Regular.ttf"),
                                   os.path.join(fonts, "InstrumentSerif-Regular.ttf")]
    else:
        print("the texts-alone window could not be written; it is left out", file=sys.stderr)
    if args.compare:
        programs["compared"] = [args.compare]
    times = {name: [] for name in programs}
    phases = {name: [] for name in programs}
    ratios = []
    compared_ratios = []
    for cmd in programs.values():
        first_frame(cmd, env)  # warm the file cache
    # The two in turn, so that a change in the machine's load touches both.
    for _ in range(args.runs):
        pair = {}
        for name, cmd in programs.items():
            seen = first_frame(cmd, env, "engine-ready" if name == "korvane" else None)
            if seen is not None:
                times[name].append(seen[0])
                phases[name].append(seen[1])
                pair[name] = seen[0]
        if "korvane" in pair and "bare window" in pair:
            ratios.append(pair["korvane"] / pair["bare window"])
        if "korvane" in pair and "compared" in pair:
            compared_ratios.append(pair["korvane"] / pair["compared"])
    for name, ts in times.items():
        if not ts:
            print(f"{name}: no frame seen", file=sys.stderr)
            return 1
        print(f"{name:12s} first frame: median {median_ms(ts):7.1f} ms "
              f"(min {min(ts) * 1000:.1f}, max {max(ts) * 1000:.1f}, {len(ts)} runs)")
    for name in programs:
        cpu = [run["cpu"] for run in phases[name]]
        print(f"{name:12s} CPU time of all its threads up to the first frame: median {median_ms(cpu):7.1f} ms")
    if "texts alone" in times:
        print(f"ratio texts alone / bare window: "
              f"{median_ms(times['texts alone']) / median_ms(times['bare window']):.2f} of the medians")
    if args.compare:
        print(f"ratio compared / bare window: {median_ms(times['compared']) / median_ms(times['bare window']):.2f}"
              f" of the medians ({args.compare})")
        if compared_ratios:
            print(f"ratio korvane / compared: {median_ms(times['korvane']) / median_ms(times['compared']):.2f} of the "
                  f"medians, {statistics.median(compared_ratios):.2f} median of the {len(compared_ratios)} runs in turn")
    ratio = median_ms(times["korvane"]) / median_ms(times["bare window"])
    print(f"ratio korvane / bare window: {ratio:.2f} of the medians, {statistics.median(ratios):.2f} median of "
          f"the {len(ratios)} pairs (goal <= 1.30)")

    print("korvane phases (median over the runs, ms):")
    previous = "start"
    for key, label in PHASES:
        spans = []
        for run in phases["korvane"]:
            if key in run:
                before = 0.0 if previous == "start" else run.get(previous)
                if before is not None:
                    spans.append(run[key] - before)
        if spans:
            print(f"  {label:42s} {median_ms(spans):7.1f}")
            previous = key
    # The engine module opens on a thread of its own once the first frame is
    # out.
    ready = [run["engine-ready"] - run["frame"] for run in phases["korvane"] if "engine-ready" in run]
    if ready:
        print(f"  {'first frame -> engine ready (its own thread)':42s} {median_ms(ready):7.1f}")
    floor_main = [run["main"] for run in phases["bare window"] if "main" in run]
    floor_rest = [run["frame"] - run["main"] for run in phases["bare window"] if "main" in run]
    if floor_main:
        print(f"bare window phases (median over the runs, ms):\n  {'process start -> main':42s} {median_ms(floor_main):7.1f}\n"
              f"  {'main -> first frame':42s} {median_ms(floor_rest):7.1f}")
    print("dynamic loader, one start each (LD_DEBUG=statistics):")
    for name, cmd in programs.items():
        if name in ("compared", "texts alone"):
            continue
        for line in loader_statistics(cmd, env):
            print(f"  {name:12s} {line}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
