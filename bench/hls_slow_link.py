#!/usr/bin/env python3
"""HLS over a slow link: prints figures, checks nothing.

A 64 kbit/s AAC stream (pink noise under a 440 Hz tone, never silent) in
10 s MPEG-TS segments made by ffmpeg's HLS muxer, on demand and live (a
sliding window of three), served by the test server as over a slow link:
1.5 times the stream's rate, 300 ms before the first byte of every answer.
korvane_play (and an older build's, with --before) and mpv play it in turn
into one private PulseAudio null sink, each with its own output's buffers;
the sink's monitor is recorded, and the silence in the 60 s after each
player's first sound is measured: gaps of 50 ms or more, their number, their
sum and the longest.

usage: bench/hls_slow_link.py [--build DIR] [--before HARNESS] [--seconds S]
                              [--kinds vod,live]
Needs a built tree, the ffmpeg tool and mpv; installs PulseAudio from Debian
when it is missing.
"""

import argparse
import array
import os
import shutil
import subprocess
import sys
import tempfile
import time

from bench_support import TestServer, harness_in
from sound_sink import CHANNELS, LOUD, RATE, SoundSink

STREAM_RATE = 8000  # bytes a second: 64 kbit/s
LINK = {"latency": 0.3, "rate": 1.5 * STREAM_RATE}
SEGMENT_SECONDS = 10
WINDOW = RATE // 100  # 10 ms
SHORTEST_GAP = 5  # windows: 50 ms


def write_stream(folder, seconds):
    """The segments seg0.ts... and an on-demand playlist vod.m3u8."""
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                    "-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.2:r=44100:d=%g" % seconds,
                    "-f", "lavfi", "-i", "sine=f=440:r=44100:d=%g" % seconds,
                    "-filter_complex", "amix=inputs=2,aformat=channel_layouts=stereo",
                    "-c:a", "aac", "-b:a", "64k", "-f", "hls", "-hls_time", str(SEGMENT_SECONDS),
                    "-hls_playlist_type", "vod", "-hls_segment_filename", os.path.join(folder, "seg%d.ts"),
                    os.path.join(folder, "vod.m3u8")], check=True)
    return sorted((n for n in os.listdir(folder) if n.startswith("seg")), key=lambda n: int(n[3:-3]))


def gaps(path, seconds):
    """(number, total seconds, longest seconds, first sound in s) of the
    silent gaps in the `seconds` after the recording's first sound."""
    with open(path, "rb") as f:
        data = f.read()
    samples = array.array("f", data[:len(data) - len(data) % 4])
    if sys.byteorder != "little":
        samples.byteswap()
    frame = WINDOW * CHANNELS
    loud = [max(samples[i:i + frame]) > LOUD or min(samples[i:i + frame]) < -LOUD
            for i in range(0, len(samples) - frame + 1, frame)]
    if True not in loud:
        return None
    first = loud.index(True)
    span = loud[first:first + int(seconds * 100)]
    if len(span) < seconds * 100:
        return None
    runs, run = [], 0
    for w in span + [True]:
        if w:
            if run >= SHORTEST_GAP:
                runs.append(run)
            run = 0
        else:
            run += 1
    return len(runs), sum(runs) / 100, max(runs, default=0) / 100, first / 100


def play(sink, cmd, env, out, wall):
    recorder = subprocess.Popen(["parec", "-d", "bench.monitor", "--raw", "--format=float32le",
                                 "--rate=%d" % RATE, "--channels=%d" % CHANNELS, "--latency-msec=20"],
                                env=sink.env(), stdout=open(out, "wb"), stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    player = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        player.wait(timeout=wall)
    except subprocess.TimeoutExpired:
        player.terminate()
        player.wait()
    time.sleep(0.5)
    recorder.terminate()
    recorder.wait()
    sink.wait_silence()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--before", help="korvane_play of an older build, measured first")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--kinds", default="vod,live")
    args = parser.parse_args()
    harness = harness_in(args.build)
    if not shutil.which("mpv"):
        sys.exit("mpv is not installed")
    players = ([("korvane_play (before)", args.before)] if args.before else []) + [("korvane_play", harness)]
    wall = args.seconds + 25
    with tempfile.TemporaryDirectory(prefix="korvane-slow-link-") as tmp:
        segments = write_stream(tmp, args.seconds + 40)
        config = {"link": LINK,
                  "live": {"/live.m3u8": {"segment_files": segments, "window": 3, "target": SEGMENT_SECONDS,
                                          "duration": SEGMENT_SECONDS,
                                          "prefix": "/live", "ext": ".ts"}}}
        print("HLS over a slow link: 64 kbit/s AAC in %d s MPEG-TS segments; link %d bytes/s (1.5 x the stream),"
              " %d ms before each first byte; silence in the %g s after the first sound (gaps of 50 ms or more)"
              % (SEGMENT_SECONDS, LINK["rate"], LINK["latency"] * 1000, args.seconds))
        with SoundSink() as sink:
            for kind in args.kinds.split(","):
                with TestServer(tmp, config) as server:
                    url = server.url("/vod.m3u8" if kind == "vod" else "/live.m3u8")
                    runs = [(name, [path, url, "--seconds", str(wall), "--quiet"]) for name, path in players]
                    runs.append(("mpv", ["mpv", "--no-config", "--no-video", "--no-terminal", "--ao=pulse", url]))
                    for name, cmd in runs:
                        out = os.path.join(tmp, "rec.raw")
                        play(sink, cmd, sink.env(), out, wall)
                        figures = gaps(out, args.seconds)
                        if figures is None:
                            print("  %-4s %-22s no %g s of sound after a first sound" % (kind, name, args.seconds))
                            continue
                        count, total, longest, first = figures
                        print("  %-4s %-22s %2d gaps, %5.1f s of silence, longest %4.1f s (first sound %.1f s"
                              " into the recording)" % (kind, name, count, total, longest, first))


if __name__ == "__main__":
    main()
