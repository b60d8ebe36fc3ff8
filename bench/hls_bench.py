#!/usr/bin/env python3
"""HLS benchmark: prints figures, checks nothing.

1. CPU time per minute of a live HLS stream on loopback (a sliding playlist
   of 2-second MPEG-TS segments with 128 kbit/s AAC, reloaded as it slides),
   played through the real engine (tools/korvane_play, SDL's disk
   driver writing to /dev/null), beside `ffmpeg -re -i URL -f null -` on the
   same playlist in the same run (a decode-only floor), and their ratio.
2. Time from request_play of that live playlist to the first sound in the
   ring (playlist GET, first segment GET, demultiplexing and decoding).

usage: bench/hls_bench.py [--build DIR] [--seconds S] [--runs N]
Needs a built tree (tools/build.sh or the test build) and the ffmpeg tool.
"""

import os
import tempfile

from bench_support import TestServer, harness_in, measure, parse_args, write_music


def run(build, seconds, runs):
    harness = harness_in(build)
    with tempfile.TemporaryDirectory(prefix="korvane-hls-bench-") as tmp:
        write_music(os.path.join(tmp, "segment.ts"), 2, ["-c:a", "aac", "-b:a", "128k", "-f", "mpegts"])
        config = {"live": {"/live.m3u8": {"segment_file": "segment.ts", "window": 3, "target": 2,
                                          "prefix": "/seg", "ext": ".ts"}}}
        with TestServer(tmp, config) as server:
            url = server.url("/live.m3u8")
            print("HLS: live playlist of 2 s MPEG-TS segments, 128 kbit/s AAC, 44100 Hz stereo, on loopback;"
                  " %g s per run" % seconds)
            measure(harness, url, tmp, seconds, runs, "HLS ", 5)


def main():
    args = parse_args()
    run(args.build, args.seconds, args.runs)


if __name__ == "__main__":
    main()
