#!/usr/bin/env python3
"""HLS seam benchmark: prints figures, checks nothing.

A minute of a 440 Hz tone, cut into 2-second segments as a segmenter that
does not wait for a clean start cuts it: transport streams (AAC and MP3)
whose segments begin with 2 to 19 audio packets before their own tables and
are cut inside a PES packet and the frame it carries, and bare ADTS and MP3
segments cut at byte offsets inside a frame. Each is played from the test
server on loopback through the real engine (tools/korvane_play, SDL's disk
driver writing the output to a file), and the output is searched for phase
jumps: places where the tone's phase moves between two sounding 25 ms
windows (sound lost without silence, heard as a click); and for dips
(windows below half the steady level). The same stream in one piece is the
control. With --before a second harness (an older build of
tools/korvane_play) plays the same streams in the same run.

usage: bench/seam_bench.py [--build DIR] [--before HARNESS] [--seconds S]
Needs a built tree and the ffmpeg tool; the plays run side by side, in real
time (about S + 5 seconds in all).
"""

import argparse
import array
import cmath
import math
import os
import subprocess
import sys
import tempfile
import threading

from bench_support import ROOT, TestServer, harness_in

sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import make_hls_media as media  # noqa: E402  (the fixtures' cutting helpers)

RATE = 48000           # the output's rate (the engine asks SDL for 48000 Hz)
TONE = 440.0
WINDOW = 1200          # 25 ms: exactly 11 periods of the tone
JUMP = 0.25            # radians between two sounding windows that count as a jump
SEGMENT_SECONDS = 2.0


def ffmpeg(args):
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"] + args, check=True)


def playlist(path, names, duration):
    text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:%d\n#EXT-X-PLAYLIST-TYPE:VOD\n" % math.ceil(duration)
    for name in names:
        text += "#EXTINF:%.3f,\n%s\n" % (duration, name)
    with open(path, "w") as f:
        f.write(text + "#EXT-X-ENDLIST\n")


def write_segments(tmp, name, whole, segments, ext, seconds):
    with open(os.path.join(tmp, name + "_whole" + ext), "wb") as f:
        f.write(whole)
    playlist(os.path.join(tmp, name + "_whole.m3u8"), [name + "_whole" + ext], seconds)
    names = []
    for k, segment in enumerate(segments):
        names.append("%s%d%s" % (name, k, ext))
        with open(os.path.join(tmp, names[-1]), "wb") as f:
            f.write(segment)
    playlist(os.path.join(tmp, name + ".m3u8"), names, seconds / len(segments))


def make_streams(tmp, seconds):
    """The four renditions cut badly, each with its whole stream."""
    sine = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=%g" % seconds, "-ac", "2"]
    count = int(seconds / SEGMENT_SECONDS)
    for name, codec in (("tsaac", ["-c:a", "aac", "-b:a", "96k"]), ("tsmp3", ["-c:a", "libmp3lame", "-b:a", "128k"])):
        path = os.path.join(tmp, "source-" + name + ".ts")
        ffmpeg(sine + codec + ["-f", "mpegts", path])
        with open(path, "rb") as f:
            data = f.read()
        _, packets = media.inside_pes(data, 0)
        cuts = []
        for k in range(1, count):
            index, _ = media.inside_pes(data, packets * k // count)
            cuts.append((index, 2 + (k * 7) % 18))
        whole, segments = media.cut_ts(data, cuts)
        write_segments(tmp, name, whole, segments, ".ts", seconds)
    for name, kind, codec, ext in (("adts", "adts", ["-c:a", "aac", "-b:a", "96k", "-f", "adts"], ".aac"),
                                   ("mp3", "mp3", ["-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3",
                                                   "-write_xing", "0", "-id3v2_version", "0"], ".mp3")):
        path = os.path.join(tmp, "source-" + name + ext)
        ffmpeg(sine + codec + [path])
        with open(path, "rb") as f:
            data = f.read()
        starts = media.frame_starts(data, kind)
        offsets = [0] + [media.mid_frame(starts, len(data) * k // count + 3) for k in range(1, count)] + [len(data)]
        segments = [data[offsets[k]:offsets[k + 1]] for k in range(count)]
        write_segments(tmp, name, data, segments, ext, seconds)


def play(harness, url, out, tmp, seconds):
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=out, LOCALAPPDATA=tmp)
    subprocess.run([harness, url, "--seconds", str(seconds + 5), "--quiet"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def analyse(path):
    """(seconds of sound, phase jumps, dips) of the left channel."""
    samples = array.array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    left = samples[0::2]
    step = cmath.exp(-2j * math.pi * TONE / RATE)
    windows = []
    for start in range(0, len(left) - WINDOW + 1, WINDOW):
        acc = 0j
        turn = cmath.exp(-2j * math.pi * TONE * start / RATE)
        for v in left[start:start + WINDOW]:
            acc += v * turn
            turn *= step
        windows.append(acc)
    levels = sorted(abs(w) for w in windows if abs(w) > 1e-3)
    if not levels:
        return 0.0, 0, 0
    steady = levels[len(levels) // 2]
    sounding = [abs(w) > 0.5 * steady for w in windows]
    first = sounding.index(True)
    last = len(sounding) - 1 - sounding[::-1].index(True)
    jumps = dips = 0
    previous = None
    in_jump = in_dip = False
    for k in range(first, last + 1):
        if not sounding[k]:
            if not in_dip:
                dips += 1
            in_dip = True
            continue
        in_dip = False
        if previous is not None:
            moved = abs(cmath.phase(windows[k] / windows[previous]))
            if moved > JUMP:
                if not in_jump:
                    jumps += 1
                in_jump = True
            else:
                in_jump = False
        previous = k
    return (last - first + 1) * WINDOW / RATE, jumps, dips


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--before", help="an older korvane_play to play the same streams beside")
    parser.add_argument("--seconds", type=float, default=60.0)
    args = parser.parse_args()
    harnesses = [("after", harness_in(args.build))]
    if args.before:
        harnesses.insert(0, ("before", args.before))
    with tempfile.TemporaryDirectory(prefix="korvane-seam-bench-") as tmp:
        os.makedirs(os.path.join(tmp, "KORVANE Native"), exist_ok=True)
        make_streams(tmp, args.seconds)
        runs = []
        with TestServer(tmp, {}) as server:
            for label, harness in harnesses:
                for name in ("tsaac", "tsmp3", "adts", "mp3"):
                    runs.append((label, name, harness, name + ".m3u8"))
            for name in ("tsaac", "tsmp3", "adts", "mp3"):
                runs.append(("whole", name, harnesses[-1][1], name + "_whole.m3u8"))
            threads = []
            for label, name, harness, path in runs:
                out = os.path.join(tmp, "%s-%s.raw" % (label, name))
                t = threading.Thread(target=play, args=(harness, server.url("/" + path), out, tmp, args.seconds))
                t.start()
                threads.append(t)
            for t in threads:
                t.join()
        print("HLS seams: %g s of 440 Hz cut into %g s segments, played on loopback in real time"
              % (args.seconds, SEGMENT_SECONDS))
        print("%-7s %-6s %8s %12s %14s %6s" % ("build", "stream", "sound s", "phase jumps", "jumps/minute", "dips"))
        for label, name, _, _ in runs:
            seconds, jumps, dips = analyse(os.path.join(tmp, "%s-%s.raw" % (label, name)))
            per_minute = jumps * 60.0 / seconds if seconds > 0 else 0.0
            print("%-7s %-6s %8.1f %12d %14.1f %6d" % (label, name, seconds, jumps, per_minute, dips))


if __name__ == "__main__":
    main()
