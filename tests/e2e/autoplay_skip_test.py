#!/usr/bin/env python3
"""Autoplay over stations that all fail at once: eight skips, then no signal.

The program starts with --autoplay, skipping on, and a settings file with
nine direct links whose connections are refused on 127.0.0.1 (each fails
within milliseconds, long before the next status poll). The driver shows the
links before the autoplay timer fires. The program must make nine play
requests (the first station and eight skips) and then show
"无信号 NO SIGNAL".
"""
import json
import os
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from checks import Checks  # noqa: E402

driver = sys.argv[1]
checks = Checks()
check = checks.check

# Bound but not listening: a connection to these ports is refused. They stay
# bound for the run, so that nothing else takes them.
closed = [socket.socket(socket.AF_INET, socket.SOCK_STREAM) for _ in range(9)]
for s in closed:
    s.bind(("127.0.0.1", 0))
urls = ["http://127.0.0.1:%d/stream.mp3" % s.getsockname()[1] for s in closed]

with tempfile.TemporaryDirectory() as tmp:
    data = os.path.join(tmp, "KORVANE Native")
    os.makedirs(data)
    with open(os.path.join(data, "state.json"), "w", encoding="utf-8") as f:
        json.dump({"favs": [], "links": [{"name": "死链 %d" % i, "url": u} for i, u in enumerate(urls)],
                   "recents": [], "volume": 40, "autostart": False, "autoplay": True, "resume": False,
                   "shuffle": False, "skip": True}, f)
    env = dict(os.environ)
    env["LOCALAPPDATA"] = tmp
    env["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")
    r = subprocess.run([driver, "--autoplay"], env=env, capture_output=True, text=True, timeout=90)
    check(r.returncode == 0, f"exit status {r.returncode}; stderr {r.stderr!r}")
    check("status: 无信号 NO SIGNAL" in r.stdout, f"last status {r.stdout!r}")

    with open(os.path.join(data, "korvane.log"), encoding="utf-8") as f:
        lines = [line[11:] if line.startswith("[") else line for line in f.read().splitlines()]
    print("\n".join(lines))
    requests = [line for line in lines if line.startswith("播放请求 ")]
    check(requests == ["播放请求 " + u for u in urls], f"{len(requests)} play requests: {requests}")
    failed = [line for line in lines if line.startswith("播放失败: 网络错误：")]
    check(len(failed) == 9, f"{len(failed)} failures logged")

for s in closed:
    s.close()
checks.finish()
