#!/usr/bin/env python3
"""Process start to the first audible sample: prints figures, checks nothing.

For a 128 kbit/s MP3 stream and a live HLS playlist (2-second MPEG-TS
segments of 128 kbit/s AAC) served on loopback, the MP3 at the stream's own
rate with no burst (1 KiB every 64 ms from the first byte), this starts each
player as a new process and times, from just before the process is started,
until the first sample above silence is rendered by a private PulseAudio
null sink that every player plays into (bench/sound_sink.py). In one run,
interleaved round by round:
- `korvane --autoplay`: the whole program (offscreen, software renderer)
  started with --autoplay, its most recent station a catalog station on plain
  HTTP, with libcurl's proxy variables pointing at the loopback server, which
  answers the station's address with the test stream (the autoplay step
  plays from the station list, where direct links are not);
- `korvane_play URL`: the engine alone;
- mpv (`mpv --no-config --no-video URL`) and vlc (`cvlc URL`), as a listener
  runs them, with their default caches; installed from Debian when missing
  (vlc refuses to run as root and runs as nobody here).
Each figure comes with the load average when it was taken. Then where the
program's and korvane_play's time goes, as medians: process start to main,
to the audio output started (korvane_play) or to the engine module loaded
and the window shown (the program, from its start-up timeline), the
autoplay timer (600 ms after the window shows), the play request to the
first sound in the ring, and the ring to the audible sample (the wait for
the device's next buffer and the buffers of the output stream, which the
sound server reports for each stream).

usage: bench/first_sound_bench.py [--build DIR] [--runs N]
Beside them, the cost of loading korvane_play's libraries: programs that
return from main at once, linked with what it links (FFmpeg, libcurl, SDL2),
with libcurl and SDL2 only, and with none (build/bench/bench_loading_floor_*).

Needs a built tree (the program, tools/korvane_play, the floors) and ffmpeg.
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
import urllib.parse

from bench_support import ROOT, TestServer, parse_plays, spread, write_music
from sound_sink import SoundSink, ensure_debian

MP3_RATE = 16000  # bytes per second of the 128 kbit/s stream
PART = 1024       # bytes the server sends at a time
NOBODY = 65534
FLOORS = [("all", "linked with FFmpeg, libcurl and SDL2 (as korvane_play)"),
          ("io", "linked with libcurl and SDL2 only"),
          ("least", "with OpenSSL, zlib and libpulse only (least for HTTPS, sound)"),
          ("none", "linked with none of them")]
SEGMENTS = 150    # of 2 s in the live playlist's stream, then it starts again


def catalog_station(hls):
    """The first catalog station on plain HTTP of the kind (HLS or not)."""
    with open(os.path.join(ROOT, "data", "korvane_cn.js"), encoding="utf-8") as f:
        text = f.read()
    for s in json.loads(text[text.index("["):text.rindex("]") + 1]):
        is_hls = bool(s.get("hls")) or ".m3u8" in s["url"].lower()
        if s["url"].startswith("http://") and is_hls == hls:
            return s
    sys.exit("no plain-HTTP catalog station")


class ProxyServer(TestServer):
    """The test server, also answering as an HTTP proxy: an absolute URL to
    any host other than this server is answered with the path in `aliases`
    for it, or by its own path. Notes when each aliased URL was first asked."""

    def __init__(self, root, config, aliases):
        super().__init__(root, config)
        handler = self.httpd.RequestHandlerClass
        asked = self.asked = {}
        mine = "127.0.0.1:%d" % self.port

        def do_GET(self):
            if self.path.startswith("http://"):
                if self.path in aliases:
                    asked.setdefault(self.path, time.monotonic())
                    self.path = aliases[self.path]
                else:
                    parts = urllib.parse.urlsplit(self.path)
                    if parts.netloc != mine:
                        self.path = urllib.parse.urlunsplit(("", "", parts.path, parts.query, ""))
            handler.do_GET(self)

        self.httpd.RequestHandlerClass = type("ProxyHandler", (handler,), {"do_GET": do_GET})


def load():
    return "%.1f" % os.getloadavg()[0]


class Player:
    """One contender: how to start it on a URL, and what it tells of its time."""

    def __init__(self, name, command, env, timeline=None, ends_itself=False):
        self.name, self.command, self.env, self.timeline = name, command, env, timeline
        self.ends_itself = ends_itself  # prints its clocks at its end: waited for, not stopped
        self.firsts = {}   # stream label -> [(ms, load)]
        self.parts = {}    # stream label -> [{part: ms}]

    def run(self, sink, label, url, proxy=None, station=None):
        if proxy:
            proxy.asked.pop(station, None)
        start = time.monotonic()
        proc = subprocess.Popen(self.command(url), env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, cwd=tempfile.gettempdir())
        heard = sink.first_sound_after(start, 15)
        latencies = sink.stream_latencies() if heard else {}
        if not self.ends_itself:
            proc.terminate()
        try:
            out, err = proc.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, err = proc.communicate()
        sink.wait_silence()
        if heard is None:
            self.firsts.setdefault(label, []).append((None, load()))
            return
        ms = (heard - start) * 1000
        self.firsts.setdefault(label, []).append((ms, load()))
        if self.timeline:
            parts = self.timeline(start, heard, out.decode("utf-8", "replace"), err.decode("utf-8", "replace"),
                                  proxy.asked.get(station) if proxy else None)
            for name, (buffer_ms, _) in latencies.items():
                if buffer_ms is not None and name.lower().startswith("korvane"):
                    parts["output stream's buffer (reported)"] = buffer_ms
            self.parts.setdefault(label, []).append(parts)


def play_timeline(start, heard, out, err, _asked):
    """korvane_play's own clocks: main, audio started, request; the steps."""
    parts = {}
    for line in out.splitlines():
        if line.startswith("clock "):
            clocks = dict((k, float(v) / 1000 - start) for k, v in (f.split("=") for f in line.split()[1:]))
            parts["process start to main"] = clocks["main"] * 1000
            parts["main to audio output started"] = (clocks["audio"] - clocks["main"]) * 1000
            plays = parse_plays(out)
            if plays and plays[0][1].get("sound") is not None:
                steps = plays[0][1]
                sound = clocks["request"] * 1000 + steps["sound"]
                parts["request to sound in the ring"] = steps["sound"]
                before = 0.0
                for name, at in steps.items():
                    if name != "requested":
                        parts["  request to %s (+ since the step before)" % name] = (at, at - before)
                        before = at
                parts["ring to audible"] = (heard - start) * 1000 - sound
    return parts


def program_timeline(start, heard, out, err, asked):
    """The program's start-up marks, and when its request reached the server."""
    marks = {}
    for line in err.splitlines():
        if line.startswith("startup-phase "):
            _, name, ms = line.split()
            marks.setdefault(name, float(ms) / 1000 - start)
    parts = {}
    if "main" in marks:
        parts["process start to main"] = marks["main"] * 1000
    if "engine-ready" in marks:
        parts["process start to engine module loaded, output started"] = marks["engine-ready"] * 1000
    if "shown" in marks:
        parts["process start to window shown"] = marks["shown"] * 1000
        if asked is not None:
            parts["shown to the station's GET (autoplay timer 600 ms)"] = (asked - start - marks["shown"]) * 1000
    if asked is not None:
        parts["GET to audible"] = (heard - asked) * 1000
    return parts


def summary(values):
    return spread(values, "%4d ms", "no sound")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--compare", metavar="BUILD", help="another build tree, its two run in turn with the others")
    args = ap.parse_args()
    builds = [(os.path.abspath(args.build), "")] + ([(os.path.abspath(args.compare), " *")] if args.compare else [])
    for build, _ in builds:
        for path in (os.path.join(build, "korvane"), os.path.join(build, "tools", "korvane_play")):
            if not os.access(path, os.X_OK):
                sys.exit("no %s: build the tree first" % path)
    have_mpv = ensure_debian(["mpv"], ["mpv"])
    have_vlc = ensure_debian(["cvlc"], ["vlc-bin", "vlc-plugin-base"])

    mp3_station, hls_station = catalog_station(False), catalog_station(True)
    with tempfile.TemporaryDirectory(prefix="korvane-first-sound-") as tmp:
        os.chmod(tmp, 0o755)
        write_music(os.path.join(tmp, "music.mp3"), 60, ["-c:a", "libmp3lame", "-b:a", "128k"])
        # Segments of one stream, their timestamps running on (a player may
        # wait for a clock that a repeated segment sets back).
        write_music(os.path.join(tmp, "seg%03d.ts"), 2 * SEGMENTS,
                    ["-c:a", "aac", "-b:a", "128k", "-f", "segment", "-segment_time", "2",
                     "-segment_format", "mpegts"])
        segments = ["seg%03d.ts" % n for n in range(SEGMENTS)]
        mp3_path = "/file/music.mp3?pace=%d&burst=0&part=%d&loop=1" % (MP3_RATE, PART)
        config = {"live": {"/live.m3u8": {"segment_files": segments, "window": 3, "target": 2,
                                          "prefix": "/seg", "ext": ".ts"}}}
        aliases = {mp3_station["url"]: mp3_path, hls_station["url"]: "/live.m3u8"}
        home = os.path.join(tmp, "home")
        os.makedirs(home)
        os.chown(home, NOBODY, NOBODY)

        with SoundSink() as sink, ProxyServer(tmp, config, aliases) as server:
            streams = [("MP3", server.url(mp3_path), mp3_station), ("HLS", server.url("/live.m3u8"), hls_station)]
            base = sink.env(dict(os.environ, HOME=home))
            play_env = dict(base, LOCALAPPDATA=tmp)
            os.makedirs(os.path.join(tmp, "KORVANE Native"), exist_ok=True)

            def program_env(station):
                data = os.path.join(tmp, "program-" + station["id"])
                os.makedirs(os.path.join(data, "KORVANE Native"), exist_ok=True)
                with open(os.path.join(data, "KORVANE Native", "state.json"), "w", encoding="utf-8") as f:
                    json.dump({"favs": [], "links": [], "recents": [station["id"]], "volume": 100,
                               "autostart": False, "autoplay": True, "resume": True, "shuffle": False,
                               "skip": False}, f)
                proxy = server.url("")
                return dict(base, LOCALAPPDATA=data, XDG_CONFIG_HOME=os.path.join(data, "config"),
                            QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software",
                            KORVANE_STARTUP_TIMELINE="1", http_proxy=proxy, HTTP_PROXY=proxy,
                            no_proxy="", NO_PROXY="")

            players = []
            for build, mark in builds:
                program = os.path.join(build, "korvane")
                harness = os.path.join(build, "tools", "korvane_play")
                players += [
                    Player("korvane --autoplay" + mark, lambda url, program=program: [program, "--autoplay"], None,
                           program_timeline),
                    Player("korvane_play" + mark,
                           lambda url, harness=harness: [harness, url, "--seconds", "20", "--after-on-air", "1",
                                                         "--volume", "100", "--quiet"], play_env, play_timeline,
                           ends_itself=True),
                ]
            if have_mpv:
                players.append(Player("mpv", lambda url: ["mpv", "--no-config", "--no-video", "--really-quiet",
                                                          url], base))
            if have_vlc:
                as_nobody = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"]
                players.append(Player("cvlc", lambda url: as_nobody + ["cvlc", "-q", "--no-video", url],
                                      dict(base, XDG_RUNTIME_DIR=os.path.join(home))))

            print("process start to the first audible sample, every player into the same PulseAudio null "
                  "sink; MP3 at its own rate (%d bytes every %d ms, no burst), HLS a live playlist of 2 s "
                  "segments; %d interleaved rounds" % (PART, PART * 1000 // MP3_RATE, args.runs))
            if args.compare:
                print("* the build given with --compare: %s" % os.path.abspath(args.compare))
            floors = [(name + mark, text + mark, os.path.join(build, "bench", "bench_loading_floor_" + name))
                      for build, mark in builds for name, text in FLOORS]
            floor_times = {name: [] for name, _, _ in floors}
            floor_loads = {name: [] for name, _, _ in floors}
            for _ in range(args.runs):
                for name, _, floor in floors:
                    start = time.monotonic()
                    subprocess.run([floor])
                    floor_times[name].append((time.monotonic() - start) * 1000)
                    floor_loads[name].append(load())
                for label, url, station in streams:
                    for player in players:
                        if player.name.startswith("korvane --"):
                            player.env = program_env(station)
                            player.run(sink, label, url, server, station["url"])
                        else:
                            player.run(sink, label, url)
            for label, _, _ in streams:
                for player in players:
                    print("%s  %-19s %s" % (label, player.name, summary(player.firsts.get(label, []))))
                print()
            for label, _, _ in streams:
                for player in players:
                    runs = player.parts.get(label, [])
                    if not runs:
                        continue
                    print("%s  %s, where the time goes (medians):" % (label, player.name))
                    names = []
                    for parts in runs:
                        names += [n for n in parts if n not in names]
                    for name in names:
                        values = [p[name] for p in runs if name in p]
                        if isinstance(values[0], tuple):
                            print("      %-58s %7.1f ms (+%.1f)" % (name, statistics.median(v[0] for v in values),
                                                               statistics.median(v[1] for v in values)))
                        else:
                            print("      %-58s %7.1f ms" % (name, statistics.median(values)))
                print()
            print("the device buffer: SDL's default for the output rate (its rule: a power of two of at least "
                  "46 ms), 4096 frames at 48000 Hz, one callback every %.1f ms; sound put in the ring waits for "
                  "the next callback (half a period on average), then for the output stream's buffer"
                  % (4096 * 1000 / 48000))
            print("library loading before main (process start to the end of a program that returns at once; "
                  "medians of %d):" % args.runs)
            for name, text, _ in floors:
                print("      %-58s %7.1f ms (load %s)" % (text, statistics.median(floor_times[name]),
                                                          "/".join(floor_loads[name])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
