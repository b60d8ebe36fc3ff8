#!/usr/bin/env python3
"""Memory benchmark: the whole program playing a loopback stream, beside an
internet-radio player a listener might run instead.

Serves a 128 kbit/s MP3 on 127.0.0.1 at the stream's own rate, gives the
program (build/bench/bench_playing_memory: the real start-up, software
renderer) a settings file with one direct link to it, plays that link for a
few seconds after the sound starts, and prints the peak resident set and
what holds the memory then. Then, in the same run and interleaved round by
round, goodvibes (Debian's package, installed by this script when missing)
plays the same stream, and its peak resident set is read 4 s after its
first audible sample. Both run on one private Xvfb and play into one private
PulseAudio null sink (bench/sound_sink.py); the program's figures on the
offscreen platform come first, as before. In the same rounds, two windows
that play nothing show what the toolkit alone holds: the bare window of the
program's size, and the same window showing only the program's texts in its
fonts (the start-up benchmark's floors), each read 3 s after its start.
Prints figures, checks nothing (goal: the program's peak at or below
goodvibes').

    python3 bench/memory_bench.py [--build DIR] [--runs N]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from bench_support import spread  # noqa: E402
from test_server import TestServer  # noqa: E402
from xvfb import Xvfb  # noqa: E402
from sound_sink import SoundSink, ensure_debian  # noqa: E402

# Seconds of sound before the peak is read, as the program's driver waits.
PLAYING = 4


# How long a window floor runs before its peak is read: it has shown its first
# frame well before.
FLOOR_SECONDS = 3


def status_kb(pid):
    """VmHWM, VmRSS, RssAnon and RssFile of a process, in kB."""
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key = line.split(":")[0]
            if key in ("VmHWM", "VmRSS", "RssAnon", "RssFile"):
                values[key] = int(line.split()[1])
    return values


def descendant(pid, name):
    """The first process under `pid` whose command name is `name`, or None."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            children = [int(c) for c in f.read().split()]
    except OSError:
        return None
    for child in children:
        try:
            with open("/proc/%d/comm" % child) as f:
                if f.read().strip() == name:
                    return child
        except OSError:
            continue
        found = descendant(child, name)
        if found:
            return found
    return None


def closure(path):
    """The names (up to ".so") of the libraries `path` needs, all the way down."""
    out = subprocess.run(["ldd", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    names, paths = set(), {}
    for line in out.splitlines():
        soname = line.strip().split(" ")[0]
        name = os.path.basename(soname).split(".so")[0]
        names.add(name)
        if "=>" in line:
            paths[name] = line.split("=>")[1].split("(")[0].strip()
    return names, paths


def engine_libraries(build, out):
    """What the engine module's libraries hold: those the program itself does
    not need, and among them FFmpeg's own dependencies (neither libcurl's
    nor SDL2's)."""
    resident = {}
    for line in out.splitlines():
        if line.startswith("library-rss "):
            _, name, kb = line.split()
            resident[name] = int(kb)
    program, _ = closure(os.path.join(build, "korvane"))
    engine, paths = closure(os.path.join(build, "korvane-engine.so"))
    others = set()
    for name in ("libSDL2-2", "libcurl"):
        for lib, path in paths.items():
            if lib.startswith(name):
                others |= closure(path)[0] | {lib}
    engine_only = engine - program
    ffmpeg = {"libavcodec", "libavformat", "libavutil", "libswresample"}
    mb = lambda names: sum(resident.get(n, 0) for n in names) / 1024
    lines = ["libraries the engine module brings (not needed by the program itself): %d, %.1f MB resident"
             % (len(engine_only), mb(engine_only)),
             "  the module itself: %.1f MB; libcurl and SDL2 %s"
             % (mb({"korvane-engine"}), "with theirs: %.1f MB" % mb(engine_only & others) if others
                else "linked into it, of theirs %s" % ", ".join("%s %.1f" % (n, resident.get(n, 0) / 1024)
                                                                for n in sorted(engine_only)))]
    if engine & ffmpeg:
        ffmpeg_deps = engine_only - others - ffmpeg
        top = sorted(ffmpeg_deps, key=lambda n: -resident.get(n, 0))[:8]
        lines += ["  FFmpeg's shared libraries: %.1f MB" % mb(ffmpeg),
                  "  what Debian's FFmpeg links besides (codecs, formats and protocols the engine never calls): "
                  "%d, %.1f MB, the largest %s" % (len(ffmpeg_deps), mb(ffmpeg_deps),
                                                   ", ".join("%s %.1f" % (n, resident.get(n, 0) / 1024) for n in top))]
    else:
        lines.append("  FFmpeg: linked into the module (tools/linux-libs.sh)")
    return "\n".join(lines) + "\n"


def run_program(driver, env):
    out = subprocess.run([driver, "--libraries"], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         timeout=90).stdout.decode("utf-8", "replace")
    peak = None
    for line in out.splitlines():
        if line.startswith("VmHWM"):
            peak = int(line.split()[1]) / 1024
    return peak, out


def run_goodvibes(sink, url, env):
    """goodvibes' peak RSS in MB, PLAYING seconds after its first sound."""
    start = time.monotonic()
    proc = subprocess.Popen(["dbus-run-session", "--", "goodvibes", url], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        heard = sink.first_sound_after(start, 30)
        if heard is None:
            return None, {}
        time.sleep(max(0.0, heard + PLAYING - time.monotonic()))
        pid = descendant(proc.pid, "goodvibes")
        if pid is None:
            return None, {}
        values = status_kb(pid)
        return values["VmHWM"] / 1024, values
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        sink.wait_silence()


def run_window(command, env):
    """The peak RSS in MB of a window that runs until it is ended, FLOOR_SECONDS
    after its start."""
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(FLOOR_SECONDS)
        if proc.poll() is not None:
            return None
        return status_kb(proc.pid)["VmHWM"] / 1024
    finally:
        proc.terminate()
        proc.wait()


def window_floors(build, tmp, env):
    """The bare window of the program's size and the same window showing only
    the program's texts in its fonts, the commands for both (the second left
    out when its window cannot be written)."""
    floors = {"bare window": [os.path.join(build, "bench", "bench_bare_window")]}
    texts = os.path.join(tmp, "texts_alone.qml")
    describe = os.path.join(build, "bench", "bench_text_floor_describe")
    if subprocess.run([describe, texts], env=dict(env, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode == 0:
        fonts = os.path.join(ROOT, "ui", "fonts")
        floors["texts alone"] = [os.path.join(build, "bench", "bench_text_floor"), texts,
                                 os.path.join(fonts, "JetBrainsMono-Regular.ttf"),
                                 os.path.join(fonts, "InstrumentSerif-Regular.ttf")]
    return floors


def summary(values):
    return spread(values, "%.1f MB", "no figure")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    driver = os.path.join(args.build, "bench", "bench_playing_memory")
    have_peer = ensure_debian(["goodvibes", "dbus-run-session"], ["goodvibes", "dbus"])
    with tempfile.TemporaryDirectory(prefix="korvane-memory-") as tmp:
        music = os.path.join(tmp, "music.mp3")
        subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "sine=f=440:r=44100:d=60", "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", music],
                       check=True)
        with TestServer(tmp) as server:
            url = server.url("/file/music.mp3?pace=16000&burst=0&part=1024&loop=1")
            data = os.path.join(tmp, "KORVANE Native")
            os.makedirs(data)
            with open(os.path.join(data, "state.json"), "w", encoding="utf-8") as f:
                json.dump({"favs": [], "links": [{"name": "本地", "url": url}],
                           "recents": [], "volume": 40, "autostart": False, "autoplay": False, "resume": False,
                           "shuffle": False, "skip": False}, f)
            env = dict(os.environ, LOCALAPPDATA=tmp, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                       QT_QUICK_BACKEND="software", SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
            env.setdefault("QT_QPA_PLATFORM", "offscreen")
            peak, out = run_program(driver, env)
            print("the program playing a 128 kbit/s MP3 from loopback, offscreen, software renderer:")
            print("".join(l + "\n" for l in out.splitlines() if not l.startswith("library-rss ")), end="")
            print(engine_libraries(args.build, out), end="")
            if peak is not None:
                print("peak RSS %.1f MB (load %.1f)" % (peak, os.getloadavg()[0]))

            ours, theirs, last_out, last_peer = [], [], "", {}
            floors = window_floors(args.build, tmp, env)
            floor_peaks = {name: [] for name in floors}
            with Xvfb() as x, SoundSink() as sink:
                on_x = sink.env(x.env(env))
                peer_home = os.path.join(tmp, "goodvibes-home")
                peer_env = sink.env(x.env(dict(os.environ, HOME=peer_home,
                                               XDG_CONFIG_HOME=os.path.join(peer_home, "config"),
                                               XDG_DATA_HOME=os.path.join(peer_home, "data"),
                                               XDG_CACHE_HOME=os.path.join(peer_home, "cache"))))
                # Once unmeasured: each with its own warm caches (goodvibes'
                # first run builds GStreamer's plugin registry).
                run_program(driver, on_x)
                if have_peer:
                    run_goodvibes(sink, url, peer_env)
                for _ in range(args.runs):
                    peak, last_out = run_program(driver, on_x)
                    ours.append((peak, "%.1f" % os.getloadavg()[0]))
                    if have_peer:
                        peak, last_peer = run_goodvibes(sink, url, peer_env)
                        theirs.append((peak, "%.1f" % os.getloadavg()[0]))
                    for name, command in floors.items():
                        floor_peaks[name].append((run_window(command, on_x), "%.1f" % os.getloadavg()[0]))
            print()
            print("on Xvfb, into a PulseAudio null sink, the same stream, %d interleaved rounds:" % args.runs)
            print("  the program, peak RSS: %s" % summary(ours))
            if have_peer:
                print("  goodvibes, peak RSS:   %s" % summary(theirs))
                if last_peer:
                    print("  goodvibes (last round): RssAnon %.1f MB, RssFile %.1f MB"
                          % (last_peer["RssAnon"] / 1024, last_peer["RssFile"] / 1024))
            else:
                print("  goodvibes could not be installed: no peer figure")
            for name, peaks in floor_peaks.items():
                print("  %s, peak RSS: %s" % (name, summary(peaks)))
            print("the program on Xvfb (last round):")
            print("".join(l + "\n" for l in last_out.splitlines() if not l.startswith("library-rss ")), end="")
            print(engine_libraries(args.build, last_out), end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
