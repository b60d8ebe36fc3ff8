#!/usr/bin/env python3
"""The program's window lifecycle under a real X server.

1. With a display, on each of these screens: the window titled
   "KORVANE ZR-517" appears and lies inside the screen; where 1400 x 900
   (logical pixels) fits it is exactly that, elsewhere it is the largest
   size of the same shape that fits. A click where the volume-up key is
   drawn presses it (the settings file is rewritten with the volume 5 up),
   and a click where the title bar's close button is drawn ends the process
   with status 0. "启动" is the first log line.
   - 1600 x 1000 at Qt's scale factor 1: the window fits as it is;
   - 1920 x 1080 at 1.25 and at 1.5, and 1366 x 768 at 1: it does not.
2. Without a display: "Error: " on standard error and status 1.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from xvfb import Xvfb, click_at, click_close_button, wait_for_window, window_origin  # noqa: E402
from checks import Checks  # noqa: E402

program = sys.argv[1]
checks = Checks()
check = checks.check

# (Qt's scale factor, screen width, height in screen pixels)
SCREENS = [("1", 1600, 1000), ("1.25", 1920, 1080), ("1.5", 1920, 1080), ("1", 1366, 768)]
VOLUME_UP_KEY = (1167, 322)  # the keypad's VOL+ key, in the 1400 x 900 content


def saved_volume(data):
    try:
        with open(os.path.join(data, "KORVANE Native", "state.json"), encoding="utf-8") as f:
            return json.load(f).get("volume")
    except (OSError, ValueError):
        return None


def wait_for(predicate, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return predicate()


def run_on(factor, screen_width, screen_height):
    name = f"{screen_width} x {screen_height} at {factor}"
    with tempfile.TemporaryDirectory() as data, Xvfb(screen_width, screen_height) as x:
        folder = os.path.join(data, "KORVANE Native")
        os.makedirs(folder)
        with open(os.path.join(folder, "state.json"), "w", encoding="utf-8") as f:
            json.dump({"volume": 70}, f)
        env = x.env()
        env["LOCALAPPDATA"] = data
        env["XDG_CONFIG_HOME"] = os.path.join(data, "config")
        env.pop("QT_SCREEN_SCALE_FACTORS", None)
        env.pop("QT_AUTO_SCREEN_SCALE_FACTOR", None)
        env["QT_SCALE_FACTOR"] = factor
        proc = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            wid = wait_for_window(env, "KORVANE ZR-517", proc=proc)
            left, top, width, height = window_origin(env, wid)
            print(f"figure: {name}: window {width} x {height} at ({left}, {top})")
            check(left >= 0 and top >= 0 and left + width <= screen_width and top + height <= screen_height,
                  f"{name}: the window {width} x {height} at ({left}, {top}) leaves the screen")
            logical = (round(screen_width / float(factor)), round(screen_height / float(factor)))
            if logical[0] >= 1400 and logical[1] >= 900:
                check((width, height) == (1400, 900), f"{name}: window size {width}x{height}")
            else:
                check(abs(width - screen_width) <= 1 or abs(height - screen_height) <= 1,
                      f"{name}: the window {width} x {height} does not fill the screen in either direction")
                check(abs(width / height - 1400 / 900) < 0.01, f"{name}: the window {width} x {height} "
                      "is not the shape of 1400 x 900")
            scale = width / 1400
            time.sleep(0.5)
            # One more click should the first land before the window takes
            # input.
            for _ in range(2):
                click_at(env, wid, *VOLUME_UP_KEY, scale)
                if wait_for(lambda: saved_volume(data) == 75, 10):
                    break
            check(saved_volume(data) == 75,
                  f"{name}: after a click on the VOL+ key the saved volume is {saved_volume(data)}")
            click_close_button(env, wid, scale)
            try:
                status = proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                status = "none: still running 20 s after the click"
            check(status == 0, f"{name}: exit status after close is {status}")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        with open(os.path.join(folder, "korvane.log"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        check(bool(lines) and lines[0].endswith("] 启动") and lines[0].startswith("["),
              f"{name}: first log line {lines[:1]}")


for screen in SCREENS:
    run_on(*screen)

with tempfile.TemporaryDirectory() as data:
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
