#!/usr/bin/env python3
"""First sound of a live stream joined mid-stream: prints figures, checks nothing.

A streaming server sends a listener who joins from an arbitrary byte of the
stream, usually in the middle of a frame: a burst of 64 KiB, then the stream
at its own rate. The address carries no format (no file extension); only the
response's Content-Type says what it is. For a 128 kbit/s MP3 and a 64 kbit/s
ADTS AAC stream served that way on loopback, this prints the time from the
request to the first sound:
- the engine's, from tools/korvane_play (request_play to the first sound in
  the ring, each play timed from its own request);
- a common command-line player's beside it (mpv, installed from Debian by
  this script when missing: from its "Opening" of the address to its
  "starting audio playback", both from its own timed log).

usage: bench/midstream_bench.py [--build DIR] [--runs N]
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from bench_support import TestServer, harness_in, parse_args, parse_plays, write_music

# Byte the listener joins at: not on a frame boundary of either stream.
JOIN_AT = 100_001
STREAMS = [
    # (label, file, content type, encoder arguments, bytes per second)
    ("MP3 128 kbit/s", "mp3live", "audio/mpeg", ["-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3"], 16000),
    ("AAC 64 kbit/s (ADTS)", "aaclive", "audio/aac", ["-c:a", "aac", "-b:a", "64k", "-f", "adts"], 8000),
]


def ensure_peer():
    if shutil.which("mpv"):
        return True
    as_root = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(as_root + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "mpv"],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return shutil.which("mpv") is not None


def peer_first_sound(url):
    """mpv's milliseconds from opening the address to starting its audio, or None."""
    try:
        out = subprocess.run(["mpv", "--no-config", "--no-video", "--ao=null", "--msg-time", "-v",
                              "--length=1", "--cache=no", url],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30).stdout
    except subprocess.TimeoutExpired:
        return None
    opened = started = None
    for line in out.decode("utf-8", "replace").splitlines():
        m = re.match(r"\[\s*([0-9.]+)\]\s*(.*)", line)
        if not m:
            continue
        at, text = float(m.group(1)), m.group(2)
        if opened is None and "Opening" in text and url in text:
            opened = at
        elif opened is not None and "starting audio playback" in text:
            started = at
            break
    if opened is None or started is None:
        return None
    return (started - opened) * 1000.0


def summary(values):
    if not values:
        return "no sound"
    return "median %d ms, min %d, max %d over %d" % (statistics.median(values), min(values), max(values),
                                                     len(values))


def main():
    args = parse_args()
    harness = harness_in(args.build)
    peer = ensure_peer()
    runs = max(1, args.runs)

    with tempfile.TemporaryDirectory(prefix="korvane-midstream-") as tmp:
        os.makedirs(os.path.join(tmp, "KORVANE Native"), exist_ok=True)
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null", LOCALAPPDATA=tmp)
        for label, name, ctype, codec, rate in STREAMS:
            write_music(os.path.join(tmp, name), 60, codec)
        with TestServer(tmp) as server:
            print("joined at byte %d (mid-frame), a 64 KiB burst, then the stream's own rate; "
                  "no extension in the address, the type only in Content-Type" % JOIN_AT)
            for label, name, ctype, codec, rate in STREAMS:
                url = server.url("/file/%s?skip=%d&pace=%d&loop=1&ct=%s" % (name, JOIN_AT, rate, ctype))
                ours, theirs = [], []
                for _ in range(runs):
                    out = subprocess.run([harness, url, "--seconds", "5", "--stop-after-on-air", "--quiet",
                                          "--plays", "3"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                         env=env, timeout=60).stdout.decode("utf-8", "replace")
                    ours += [first for first, _ in parse_plays(out) if first is not None]
                    if peer:
                        first = peer_first_sound(url)
                        if first is not None:
                            theirs.append(first)
                print("%s: engine, request to first sound: %s (goal: 300 ms or less)" % (label, summary(ours)))
                if peer:
                    print("%s: mpv, opening to starting audio:  %s" % (label, summary(theirs)))
                else:
                    print("%s: mpv not available, no peer figure" % label)


if __name__ == "__main__":
    sys.exit(main())
