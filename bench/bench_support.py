"""What the engine benchmarks share: the harness, the test server, a
generated test signal, CPU accounting, and the two measurements made on one
stream URL."""

import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from test_server import TestServer  # noqa: E402,F401  (the benchmarks' server)


def harness_in(build):
    harness = os.path.join(build, "tools", "korvane_play")
    if not os.access(harness, os.X_OK):
        sys.exit("no harness at %s: build the tree first" % harness)
    return harness


def write_music(path, seconds, codec_args):
    """Pink noise under a 440 Hz tone, 44100 Hz stereo, encoded by ffmpeg."""
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                    "-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.2:r=44100:d=%g" % seconds,
                    "-f", "lavfi", "-i", "sine=f=440:r=44100:d=%g" % seconds,
                    "-filter_complex", "amix=inputs=2,aformat=channel_layouts=stereo"]
                   + codec_args + [path], check=True)


def cpu_of(cmd, env=None):
    """Runs cmd to its end; returns (user + system CPU seconds, stdout)."""
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    out = proc.stdout.read().decode("utf-8", "replace")
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_utime + usage.ru_stime, out


def measure(harness, url, tmp, seconds, runs, label, first_sound_limit, ratio_goal="", first_sound_goal=""):
    """Prints the engine's CPU per minute on `url` beside an ffmpeg decode
    floor, then the time from request_play to the first sound over `runs`
    plays of at most `first_sound_limit` seconds. Sound goes to /dev/null."""
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null", LOCALAPPDATA=tmp)
    os.makedirs(os.path.join(tmp, "KORVANE Native"), exist_ok=True)

    engine_cpu, _ = cpu_of([harness, url, "--seconds", str(seconds), "--quiet"], env)
    floor_cpu, _ = cpu_of(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-re",
                           "-i", url, "-t", str(seconds), "-f", "null", "-"])
    per_minute = 60.0 / seconds
    print("%sengine CPU per minute:       %.3f s" % (label, engine_cpu * per_minute))
    print("%sffmpeg floor CPU per minute: %.3f s" % (label, floor_cpu * per_minute))
    if floor_cpu > 0:
        print("%sratio engine / floor:        %.2f%s" % (label, engine_cpu / floor_cpu, ratio_goal))

    cold, warm, cold_steps, warm_steps = [], [], [], []
    for _ in range(runs):
        _, out = cpu_of([harness, url, "--seconds", str(first_sound_limit), "--stop-after-on-air", "--quiet",
                         "--idle-before", str(IDLE_BEFORE_PLAY), "--plays", str(1 + WARM_PLAYS)], env)
        plays = parse_plays(out)
        for i, (first, steps) in enumerate(plays):
            if first is None:
                continue
            (cold if i == 0 else warm).append(first)
            (cold_steps if i == 0 else warm_steps).append(steps)
    print_first_sound(label + "request_play to first sound in the ring, later plays:", warm,
                      first_sound_goal)
    print_steps(label, warm_steps)
    print_first_sound(label + "first play of the process:", cold, "")
    print_steps(label, cold_steps)


# Seconds between start_audio and the first request of a run, as the program
# has them between start-up and its first play (the autoplay step waits 600 ms
# after the window shows): the worker has built its HTTP client by then.
IDLE_BEFORE_PLAY = 0.6
# Plays after the first in each run, each after a stop.
WARM_PLAYS = 2


def parse_plays(out):
    """[(first_sound_ms or None, {step: ms})] for each play the harness printed."""
    plays = []
    first = None
    for line in out.splitlines():
        if line.startswith("first_sound_ms="):
            first = int(line.split("=")[1])
        elif line.startswith("steps"):
            steps = dict((k, float(v)) for k, v in (f.split("=") for f in line.split()[1:]))
            plays.append((first, steps))
            first = None
    return plays


def print_first_sound(title, firsts, goal):
    if firsts:
        print("%s median %d ms, min %d ms, max %d ms over %d plays%s"
              % (title, statistics.median(firsts), min(firsts), max(firsts), len(firsts), goal))
    else:
        print("%s no sound reached the ring" % title)


def print_steps(label, runs):
    """The median time from request_play to each step, and the step's share."""
    names = []
    for steps in runs:
        names += [n for n in steps if n not in names]
    before = 0.0
    for name in names:
        at = statistics.median(s[name] for s in runs if name in s)
        print("%s  %-9s at %7.2f ms  (+%.2f)" % (label, name, at, at - before))
        before = at


def parse_args():
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--seconds", type=float, default=30.0, help="length of each CPU run")
    parser.add_argument("--runs", type=int, default=9, help="first-sound measurements")
    return parser.parse_args()


def spread(values, figure, nothing):
    """(figure or None, load) pairs as "median F, min F, max F over N (load
    L/L/...)", each figure written with `figure` % value; `nothing` when no
    run gave one."""
    got = [v for v, _ in values if v is not None]
    loads = "/".join(l for _, l in values)
    if not got:
        return "%s (load %s)" % (nothing, loads)
    return "median %s, min %s, max %s over %d (load %s)" % (
        figure % statistics.median(got), figure % min(got), figure % max(got), len(got), loads)
