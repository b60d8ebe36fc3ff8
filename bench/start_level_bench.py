#!/usr/bin/env python3
"""Gaps at the start of a live stream, and the first sound, beside mpv.

A 128 kbit/s MP3 stream (pink noise under a 440 Hz tone, never silent) is
served on loopback two ways:
- "real time": the test server sends it at exactly the stream's rate from
  the first byte (1 KiB every 64 ms, no burst), as the built-in HTTP outputs
  of players and music daemons do;
- "burst": icecast2, fed in real time by ffmpeg, with its usual 64 KiB burst
  for a new listener.
Each player plays it into a private PulseAudio null sink
(bench/sound_sink.py), one at a time, rounds interleaved: korvane_play of
the build, of each build given with --compare (say, main's), and mpv
(`mpv --no-config --no-video`). From what the sink rendered this prints, for
each player and server: the first sound (process start to the first sample
above silence) and, over the 20 s from there, silences (runs of exact
silence of 20 ms or more) and dropouts (shorter runs, from 1 ms).

usage: bench/start_level_bench.py [--build DIR] [--compare DIR ...] [--runs N] [--seconds S]

Needs a built tree (tools/korvane_play), ffmpeg, icecast2 and mpv (both
installed from Debian when missing).
"""

import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

from bench_support import ROOT, TestServer, harness_in, write_music
from sound_sink import CHANNELS, LOUD, RATE, SoundSink, ensure_debian

MP3_RATE = 16000  # bytes per second of the 128 kbit/s stream
PART = 1024
PASSWORD = "korvane-bench"
QUIET = 1e-5           # a sample this close to 0 is silence
DROPOUT_FRAMES = 48    # 1 ms: the shortest gap counted
SILENCE_FRAMES = 960   # 20 ms: from here on a gap is a silence


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Icecast:
    """icecast2 on 127.0.0.1 with a 64 KiB burst, fed `mp3` in real time."""

    def __init__(self, tmp, mp3):
        self.dir = os.path.join(tmp, "icecast")
        os.makedirs(self.dir)
        os.chmod(self.dir, 0o777)
        self.port = free_port()
        self.mp3 = mp3
        self.procs = []

    def __enter__(self):
        security = "<chroot>0</chroot>"
        if os.geteuid() == 0:
            security += "<changeowner><user>nobody</user><group>nogroup</group></changeowner>"
        config = os.path.join(self.dir, "icecast.xml")
        with open(config, "w") as f:
            f.write("<icecast><limits><clients>20</clients><sources>2</sources>"
                    "<burst-on-connect>1</burst-on-connect><burst-size>65535</burst-size>"
                    "<source-timeout>30</source-timeout></limits>"
                    "<authentication><source-password>%s</source-password><admin-user>admin</admin-user>"
                    "<admin-password>%s</admin-password></authentication><hostname>127.0.0.1</hostname>"
                    "<listen-socket><port>%d</port><bind-address>127.0.0.1</bind-address></listen-socket>"
                    "<fileserve>0</fileserve><paths><basedir>%s</basedir><logdir>%s</logdir>"
                    "<webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>"
                    "</paths><logging><accesslog>-</accesslog><errorlog>-</errorlog><loglevel>1</loglevel>"
                    "</logging><security>%s</security></icecast>"
                    % (PASSWORD, PASSWORD, self.port, self.dir, self.dir, security))
        self.procs.append(subprocess.Popen(["icecast2", "-c", config], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
        self._wait(lambda: self._connects(), "icecast2 did not start")
        self.procs.append(subprocess.Popen(
            ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-re", "-stream_loop", "-1",
             "-i", self.mp3, "-c", "copy", "-content_type", "audio/mpeg", "-f", "mp3",
             "icecast://source:%s@127.0.0.1:%d/live.mp3" % (PASSWORD, self.port)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self._wait(self._mounted, "the mount is not served")
        time.sleep(5)  # the server's burst buffer fills
        return self

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            proc.terminate()
            proc.wait()

    def url(self):
        return "http://127.0.0.1:%d/live.mp3" % self.port

    def _connects(self):
        with socket.socket() as s:
            return s.connect_ex(("127.0.0.1", self.port)) == 0

    def _mounted(self):
        try:
            with urllib.request.urlopen(self.url(), timeout=2) as r:
                return r.status == 200 and r.read(1024)
        except OSError:
            return False

    @staticmethod
    def _wait(cond, what, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if cond():
                return
            time.sleep(0.1)
        sys.exit(what)


def gaps(samples, first, frames):
    """(silences, dropouts) as lists of gap lengths in ms, over `frames`
    frames of `samples` from frame `first`."""
    silences, dropouts = [], []
    run = 0
    end = min(len(samples) // CHANNELS, first + frames)
    for i in range(first, end):
        if abs(samples[2 * i]) < QUIET and abs(samples[2 * i + 1]) < QUIET:
            run += 1
            continue
        if run >= SILENCE_FRAMES:
            silences.append(run * 1000 / RATE)
        elif run >= DROPOUT_FRAMES:
            dropouts.append(run * 1000 / RATE)
        run = 0
    if run >= SILENCE_FRAMES:
        silences.append(run * 1000 / RATE)
    return silences, dropouts, (end - first) / RATE


def first_loud(samples):
    for i in range(0, len(samples) - 1, 2):
        if abs(samples[i]) > LOUD or abs(samples[i + 1]) > LOUD:
            return i // 2
    return None


def run_player(sink, command, env, seconds):
    """(first sound ms, silences, dropouts, seconds looked at) of one play."""
    sink.wait_silence()
    sink.keep()
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            cwd=tempfile.gettempdir())
    try:
        proc.wait(timeout=seconds + 3)
    except subprocess.TimeoutExpired:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    began, samples = sink.take_kept()
    loud = first_loud(samples)
    if loud is None:
        return None, [], [], 0.0
    heard = began + loud / RATE
    silences, dropouts, looked = gaps(samples, loud, 20 * RATE)
    return (heard - start) * 1000, silences, dropouts, looked


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--compare", metavar="BUILD", action="append", default=[],
                    help="another build tree, run in turn with the others (may be given more than once)")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=24.0, help="each play's length (20 s are looked at)")
    args = ap.parse_args()
    if not ensure_debian(["mpv"], ["mpv"]) or not ensure_debian(["icecast2"], ["icecast2"]):
        sys.exit("mpv or icecast2 could not be installed")
    players = [("korvane_play", harness_in(os.path.abspath(args.build)))]
    for n, build in enumerate(args.compare):
        players.append(("korvane_play " + "*" * (n + 1), harness_in(os.path.abspath(build))))

    with tempfile.TemporaryDirectory(prefix="korvane-start-level-") as tmp:
        os.chmod(tmp, 0o755)
        mp3 = os.path.join(tmp, "music.mp3")
        write_music(mp3, 60, ["-c:a", "libmp3lame", "-b:a", "128k"])
        os.makedirs(os.path.join(tmp, "KORVANE Native"))
        with SoundSink() as sink, TestServer(tmp) as server, Icecast(tmp, mp3) as icecast:
            env = sink.env(dict(os.environ, LOCALAPPDATA=tmp))
            servers = [("real time", server.url("/file/music.mp3?pace=%d&burst=0&part=%d&loop=1"
                                                % (MP3_RATE, PART))),
                       ("burst", icecast.url())]
            commands = [(name, lambda url, h=harness: [h, url, "--seconds", str(args.seconds), "--volume", "100",
                                                        "--quiet"]) for name, harness in players]
            commands.append(("mpv", lambda url: ["mpv", "--no-config", "--no-video", "--really-quiet",
                                                 "--length=%g" % args.seconds, url]))
            results = {}
            for _ in range(args.runs):
                for label, url in servers:
                    for name, command in commands:
                        results.setdefault((label, name), []).append(
                            run_player(sink, command(url), env, args.seconds))
            print("first sound (process start to the first audible sample) and the gaps over the 20 s "
                  "from there: silences >= 20 ms, dropouts 1-20 ms; %d rounds; mp3 128 kbit/s" % args.runs)
            for n, build in enumerate(args.compare):
                print("%s the build given with --compare: %s" % ("*" * (n + 1), os.path.abspath(build)))
            for label, _ in servers:
                for name, _ in commands:
                    runs = results[(label, name)]
                    firsts = [r[0] for r in runs if r[0] is not None]
                    silent = [len(r[1]) for r in runs]
                    drops = [len(r[2]) for r in runs]
                    lengths = sorted(int(g) for r in runs for g in r[1] + r[2])
                    first_text = ("median %4d ms (min %d, max %d)" % (statistics.median(firsts), min(firsts),
                                                                     max(firsts))) if firsts else "no sound"
                    print("%-9s  %-15s first sound %s; silences %s, dropouts %s per run; gaps (ms) %s; "
                          "looked at %s s"
                          % (label, name, first_text, "/".join(map(str, silent)), "/".join(map(str, drops)),
                             lengths[:12], "/".join("%.0f" % r[3] for r in runs)))
                print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
