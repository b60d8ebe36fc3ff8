#!/usr/bin/env python3
"""A saved direct link to a local stream: listed, selected, played.

The program starts with a temporary LOCALAPPDATA holding a settings file with
one direct link to an MP3 tone served on 127.0.0.1. Selecting it logs the
play request and the start of sound, and the settings file gains the link as
its most recent station. The program itself does not link the codec, network
or audio libraries: start-up opens the engine module that does once the
window's first frame is out, and the selection, made before that, waits for
it.
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
sys.path.insert(0, os.path.dirname(__file__))
from checks import Checks  # noqa: E402
from test_server import TestServer  # noqa: E402

driver = sys.argv[1]
checks = Checks()
check = checks.check

with tempfile.TemporaryDirectory() as tmp:
    tone = os.path.join(tmp, "tone.mp3")
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=5",
                    "-ac", "2", "-ar", "44100", "-c:a", "libmp3lame", "-b:a", "128k", tone], check=True,
                   timeout=60)

    data = os.path.join(tmp, "KORVANE Native")
    os.makedirs(data)
    config = os.path.join(tmp, "config")
    with TestServer(tmp) as server:
        url = server.url("/tone.mp3")
        with open(os.path.join(data, "state.json"), "w", encoding="utf-8") as f:
            json.dump({"favs": [], "links": [{"name": "本地测试", "url": url}], "recents": ["s-old"],
                       "volume": 40, "autostart": False, "autoplay": False, "resume": True,
                       "shuffle": False, "skip": False}, f)
        env = dict(os.environ)
        env["LOCALAPPDATA"] = tmp
        env["XDG_CONFIG_HOME"] = config
        r = subprocess.run([driver], env=env, capture_output=True, text=True, timeout=90)
        check(r.returncode == 0, f"exit status {r.returncode}; stderr {r.stderr!r}")
        check(server.requests == ["/tone.mp3"], f"requests {server.requests}")
        check("engine when shown: not loaded" in r.stdout, f"engine loaded before the first frame: {r.stdout!r}")
        check("engine when sounding: loaded" in r.stdout, f"engine not loaded while sounding: {r.stdout!r}")
        needed = subprocess.run(["readelf", "-d", driver], capture_output=True, text=True, check=True).stdout
        for library in ("libavcodec", "libavformat", "libcurl", "libSDL2"):
            check(library not in needed, f"the program links {library}")

    with open(os.path.join(data, "korvane.log"), encoding="utf-8") as f:
        lines = [line[11:] if line.startswith("[") else line for line in f.read().splitlines()]
    print("\n".join(lines))
    check(lines[:1] == ["启动"], "first log line is 启动")
    check(f"播放请求 {url}" in lines, "play request logged with the URL")
    check(any(line.startswith("开始出声") for line in lines), "start of sound logged")
    check(not any("开机自启" in line for line in lines), "start with Windows off: no value written")
    with open(os.path.join(data, "state.json"), encoding="utf-8") as f:
        saved = json.load(f)
    check(saved["recents"] == ["link:" + url, "s-old"], f"recents {saved['recents']}")
    check(saved["volume"] == 40, f"volume {saved['volume']}")
    check(saved["links"] == [{"name": "本地测试", "url": url}], f"links {saved['links']}")

checks.finish()
