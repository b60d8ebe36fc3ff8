#!/usr/bin/env python3
"""The program's window lifecycle under a real X server.

1. With a display: the 1400 x 900 window titled "KORVANE ZR-517" appears,
   "启动" is the first log line, and a click on the title bar's close button
   ends the process with status 0.
2. Without a display: "Error: " on standard error and status 1.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from xvfb import Xvfb, click_close_button, wait_for_window, window_origin  # noqa: E402
from checks import Checks  # noqa: E402

program = sys.argv[1]
checks = Checks()
check = checks.check


with tempfile.TemporaryDirectory() as data:
    os.makedirs(os.path.join(data, "KORVANE Native"))
    with Xvfb() as x:
        env = x.env()
        env["LOCALAPPDATA"] = data
        proc = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            wid = wait_for_window(env, "KORVANE ZR-517")
            _, _, width, height = window_origin(env, wid)
            check((width, height) == (1400, 900), f"window size {width}x{height}")
            time.sleep(0.5)
            click_close_button(env, wid)
            status = proc.wait(timeout=20)
            check(status == 0, f"exit status after close is {status}")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        with open(os.path.join(data, "KORVANE Native", "korvane.log"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        check(bool(lines) and lines[0].endswith("] 启动") and lines[0].startswith("["),
              f"first log line {lines[:1]}")

    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)
    env["LOCALAPPDATA"] = data
    r = subprocess.run([program], env=env, capture_output=True, text=True, timeout=30)
    check(r.returncode == 1, f"status without a display is {r.returncode}")
    check(any(line.startswith("Error: ") for line in r.stderr.splitlines()),
          f"stderr without a display: {r.stderr!r}")

checks.finish()
