#!/usr/bin/env python3
"""Memory benchmark: the whole program playing a loopback stream.

Serves a 128 kbit/s MP3 on 127.0.0.1, gives the program (build/bench/
bench_playing_memory: the real start-up, offscreen, software renderer) a
settings file with one direct link to it, plays that link for a few seconds
after the sound starts, and prints the peak resident set and what holds the
memory then. Prints figures, checks nothing (goal: peak RSS <= 90 MB).

    python3 bench/memory_bench.py [--build DIR]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from test_server import TestServer  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = ap.parse_args()
    driver = os.path.join(args.build, "bench", "bench_playing_memory")
    with tempfile.TemporaryDirectory(prefix="korvane-memory-") as tmp:
        music = os.path.join(tmp, "music.mp3")
        subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "sine=f=440:r=44100:d=60", "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", music],
                       check=True)
        with TestServer(tmp) as server:
            port = server.port
            data = os.path.join(tmp, "KORVANE Native")
            os.makedirs(data)
            with open(os.path.join(data, "state.json"), "w", encoding="utf-8") as f:
                json.dump({"favs": [], "links": [{"name": "本地", "url": "http://127.0.0.1:%d/file/music.mp3" % port}],
                           "recents": [], "volume": 40, "autostart": False, "autoplay": False, "resume": False,
                           "shuffle": False, "skip": False}, f)
            env = dict(os.environ, LOCALAPPDATA=tmp, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                       QT_QUICK_BACKEND="software", SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
            env.setdefault("QT_QPA_PLATFORM", "offscreen")
            out = subprocess.run([driver], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 timeout=90).stdout.decode("utf-8", "replace")
            print("the program playing a 128 kbit/s MP3 from loopback, offscreen, software renderer:")
            print(out, end="")
            for line in out.splitlines():
                if line.startswith("VmHWM"):
                    print("peak RSS %.1f MB (goal <= 90 MB)" % (int(line.split()[1]) / 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main())
