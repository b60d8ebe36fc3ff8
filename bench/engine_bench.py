#!/usr/bin/env python3
"""Playback engine benchmark: prints figures, checks nothing.

1. CPU time per minute of a 128 kbit/s MP3 stream served on loopback, played
   through the real engine (tests/harness/korvane_play, SDL's disk driver
   writing to /dev/null), beside `ffmpeg -re -i URL -f null -` on the same
   stream in the same run (a decode-only floor), and their ratio.
2. Time from request_play to the first sound in the ring on loopback.
3. Both again for a live HLS playlist of MPEG-TS/AAC segments
   (bench/hls_bench.py, which also runs on its own).

usage: bench/engine_bench.py [--build DIR] [--seconds S] [--runs N]
Needs a built tree (tools/build.sh or the test build) and the ffmpeg tool.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def cpu_of(cmd, env=None):
    """Runs cmd to its end; returns (user + system CPU seconds, stdout)."""
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    out = proc.stdout.read().decode("utf-8", "replace")
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_utime + usage.ru_stime, out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--seconds", type=float, default=30.0, help="length of each CPU run")
    parser.add_argument("--runs", type=int, default=9, help="first-sound measurements")
    args = parser.parse_args()

    harness = os.path.join(args.build, "tests", "harness", "korvane_play")
    if not os.access(harness, os.X_OK):
        sys.exit("no harness at %s: build the tree first" % harness)

    with tempfile.TemporaryDirectory(prefix="korvane-bench-") as tmp:
        stream = os.path.join(tmp, "music.mp3")
        length = args.seconds + 10
        subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                        "-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.2:r=44100:d=%g" % length,
                        "-f", "lavfi", "-i", "sine=f=440:r=44100:d=%g" % length,
                        "-filter_complex", "amix=inputs=2,aformat=channel_layouts=stereo",
                        "-c:a", "libmp3lame", "-b:a", "128k", stream], check=True)

        server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tests", "audio", "stream_server.py"),
                                   "--root", tmp], stdout=subprocess.PIPE)
        try:
            port = int(server.stdout.readline().split()[1])
            url = "http://127.0.0.1:%d/file/music.mp3" % port
            env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null",
                       LOCALAPPDATA=tmp)
            os.makedirs(os.path.join(tmp, "KORVANE Native"), exist_ok=True)

            engine_cpu, _ = cpu_of([harness, url, "--seconds", str(args.seconds), "--quiet"], env)
            floor_cpu, _ = cpu_of(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-re",
                                   "-i", url, "-t", str(args.seconds), "-f", "null", "-"])
            per_minute = 60.0 / args.seconds
            print("stream: 128 kbit/s MP3, 44100 Hz stereo, on loopback; %g s per run" % args.seconds)
            print("engine CPU per minute:      %.3f s" % (engine_cpu * per_minute))
            print("ffmpeg floor CPU per minute: %.3f s" % (floor_cpu * per_minute))
            if floor_cpu > 0:
                print("ratio engine / floor:        %.2f (goal: 1.5 or less)" % (engine_cpu / floor_cpu))

            firsts = []
            for _ in range(args.runs):
                _, out = cpu_of([harness, url, "--seconds", "3", "--stop-after-on-air", "--quiet"], env)
                for line in out.splitlines():
                    if line.startswith("first_sound_ms="):
                        firsts.append(int(line.split("=")[1]))
            if firsts:
                print("request_play to first sound in the ring: median %d ms, min %d ms, max %d ms"
                      " over %d runs (goal: under 150 ms)" % (statistics.median(firsts), min(firsts),
                                                             max(firsts), len(firsts)))
            else:
                print("request_play to first sound: no sound reached the ring")
        finally:
            server.terminate()
            server.wait()

    # The same figures for a live HLS playlist, beside the continuous stream's.
    sys.path.insert(0, HERE)
    import hls_bench
    hls_bench.run(args.build, args.seconds, args.runs)


if __name__ == "__main__":
    main()
