#!/usr/bin/env python3
"""Playback engine benchmark: prints figures, checks nothing.

1. CPU time per minute of a 128 kbit/s MP3 stream served on loopback, played
   through the real engine (tools/korvane_play, SDL's disk driver
   writing to /dev/null), beside `ffmpeg -re -i URL -f null -` on the same
   stream in the same run (a decode-only floor), and their ratio.
2. Time from request_play to the first sound in the ring on loopback, for
   later plays and, separately, for the first play of a process; each with
   the median time to every step on the way (worker took the request,
   response header, probe, container header, decoder, first packet, first
   frame, sound in the ring).
3. Both again for a live HLS playlist of MPEG-TS/AAC segments
   (bench/hls_bench.py, which also runs on its own).

usage: bench/engine_bench.py [--build DIR] [--seconds S] [--runs N]
Needs a built tree (tools/build.sh or the test build) and the ffmpeg tool.
"""

import os
import tempfile

from bench_support import TestServer, harness_in, measure, parse_args, write_music
import hls_bench


def main():
    args = parse_args()
    harness = harness_in(args.build)

    with tempfile.TemporaryDirectory(prefix="korvane-bench-") as tmp:
        stream = os.path.join(tmp, "music.mp3")
        write_music(stream, args.seconds + 10, ["-c:a", "libmp3lame", "-b:a", "128k"])
        with TestServer(tmp) as server:
            url = server.url("/file/music.mp3")
            print("stream: 128 kbit/s MP3, 44100 Hz stereo, on loopback; %g s per run" % args.seconds)
            measure(harness, url, tmp, args.seconds, args.runs, "", 3,
                    ratio_goal=" (goal: 1.5 or less)", first_sound_goal=" (goal: under 100 ms)")

    # The same figures for a live HLS playlist, beside the continuous stream's.
    hls_bench.run(args.build, args.seconds, args.runs)


if __name__ == "__main__":
    main()
