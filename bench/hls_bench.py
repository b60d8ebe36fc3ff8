#!/usr/bin/env python3
"""HLS benchmark: prints figures, checks nothing.

1. CPU time per minute of a live HLS stream on loopback (a sliding playlist
   of 2-second MPEG-TS segments with 128 kbit/s AAC, reloaded as it slides),
   played through the real engine (tests/harness/korvane_play, SDL's disk
   driver writing to /dev/null), beside `ffmpeg -re -i URL -f null -` on the
   same playlist in the same run (a decode-only floor), and their ratio.
2. Time from request_play of that live playlist to the first sound in the
   ring (playlist GET, first segment GET, demultiplexing and decoding).

usage: bench/hls_bench.py [--build DIR] [--seconds S] [--runs N]
Needs a built tree (tools/build.sh or the test build) and the ffmpeg tool.
"""

import argparse
import json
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


def start_server(root, config):
    path = os.path.join(root, "server-config.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(config, f)
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tests", "audio", "hls_server.py"), path, root,
                               os.path.join(root, "requests.log")], stdout=subprocess.PIPE)
    port = int(server.stdout.readline().split()[1])
    return server, port


def run(build, seconds, runs):
    harness = os.path.join(build, "tests", "harness", "korvane_play")
    if not os.access(harness, os.X_OK):
        sys.exit("no harness at %s: build the tree first" % harness)

    with tempfile.TemporaryDirectory(prefix="korvane-hls-bench-") as tmp:
        subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                        "-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.2:r=44100:d=2",
                        "-f", "lavfi", "-i", "sine=f=440:r=44100:d=2",
                        "-filter_complex", "amix=inputs=2,aformat=channel_layouts=stereo",
                        "-c:a", "aac", "-b:a", "128k", "-f", "mpegts", os.path.join(tmp, "segment.ts")],
                       check=True)
        config = {"live": {"/live.m3u8": {"segment_file": "segment.ts", "window": 3, "target": 2,
                                          "prefix": "/seg", "ext": ".ts"}}}
        server, port = start_server(tmp, config)
        try:
            url = "http://127.0.0.1:%d/live.m3u8" % port
            env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null", LOCALAPPDATA=tmp)
            os.makedirs(os.path.join(tmp, "KORVANE Native"), exist_ok=True)

            engine_cpu, _ = cpu_of([harness, url, "--seconds", str(seconds), "--quiet"], env)
            floor_cpu, _ = cpu_of(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-re",
                                   "-i", url, "-t", str(seconds), "-f", "null", "-"])
            per_minute = 60.0 / seconds
            print("HLS: live playlist of 2 s MPEG-TS segments, 128 kbit/s AAC, 44100 Hz stereo, on loopback;"
                  " %g s per run" % seconds)
            print("HLS engine CPU per minute:       %.3f s" % (engine_cpu * per_minute))
            print("HLS ffmpeg floor CPU per minute: %.3f s" % (floor_cpu * per_minute))
            if floor_cpu > 0:
                print("HLS ratio engine / floor:        %.2f" % (engine_cpu / floor_cpu))

            firsts = []
            for _ in range(runs):
                _, out = cpu_of([harness, url, "--seconds", "5", "--stop-after-on-air", "--quiet"], env)
                for line in out.splitlines():
                    if line.startswith("first_sound_ms="):
                        firsts.append(int(line.split("=")[1]))
            if firsts:
                print("HLS request_play to first sound in the ring: median %d ms, min %d ms, max %d ms"
                      " over %d runs" % (statistics.median(firsts), min(firsts), max(firsts), len(firsts)))
            else:
                print("HLS request_play to first sound: no sound reached the ring")
        finally:
            server.terminate()
            server.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--seconds", type=float, default=30.0, help="length of each CPU run")
    parser.add_argument("--runs", type=int, default=9, help="first-sound measurements")
    args = parser.parse_args()
    run(args.build, args.seconds, args.runs)


if __name__ == "__main__":
    main()
