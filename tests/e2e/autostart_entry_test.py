#!/usr/bin/env python3
"""Start with Windows in a real run: the XDG autostart entry.

1. Settings with start with Windows and play on launch on, no entry yet: the
   program writes korvane.desktop whose Exec is the quoted program path and
   --autoplay, and logs the write.
2. The same settings again: the entry matches, nothing is written or logged.
3. Settings with start with Windows off: the entry is removed and the removal
   logged.
Each run is in a private X server: once the window shows, start-up (which
settles the entry before showing it) is over, and the title bar's close
button ends the program.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from xvfb import Xvfb, click_close_button, wait_for_window  # noqa: E402
from checks import Checks  # noqa: E402

program = os.path.realpath(sys.argv[1])
checks = Checks()
check = checks.check


def log_lines(data):
    try:
        with open(os.path.join(data, "korvane.log"), encoding="utf-8") as f:
            return [line[11:] for line in f.read().splitlines()]
    except FileNotFoundError:
        return []


def run_once(x, tmp, data, settings):
    """Starts the program with these settings, waits for its window, closes
    it, and returns the log lines of the run."""
    with open(os.path.join(data, "state.json"), "w", encoding="utf-8") as f:
        json.dump(settings, f)
    try:
        os.remove(os.path.join(data, "korvane.log"))
    except FileNotFoundError:
        pass
    env = x.env()
    env["LOCALAPPDATA"] = tmp
    env["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")
    output = open(os.path.join(tmp, "output.txt"), "w+", encoding="utf-8", errors="replace")
    proc = subprocess.Popen([program], env=env, stdout=output, stderr=subprocess.STDOUT)
    try:
        try:
            wid = wait_for_window(env, "KORVANE ZR-517", timeout=60, proc=proc)
        except RuntimeError:
            output.seek(0)
            print(f"the program's output:\n{output.read()}", file=sys.stderr)
            raise
        time.sleep(0.3)
        click_close_button(env, wid)
        status = proc.wait(timeout=30)
        check(status == 0, f"exit status after close is {status}")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        output.close()
    return log_lines(data)


with tempfile.TemporaryDirectory() as tmp, Xvfb() as x:
    data = os.path.join(tmp, "KORVANE Native")
    os.makedirs(data)
    entry = os.path.join(tmp, "config", "autostart", "korvane.desktop")
    on = {"favs": [], "links": [], "recents": [], "volume": 70, "autostart": True, "autoplay": True,
          "resume": True, "shuffle": False, "skip": True}
    wanted = f'"{program}" --autoplay'

    lines = run_once(x, tmp, data, on)
    check(f"开机自启写入 true {wanted}" in lines, f"write logged: {lines}")
    check(os.path.exists(entry), "entry written")
    if os.path.exists(entry):
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        check(text == f"[Desktop Entry]\nType=Application\nName=KORVANE\nExec={wanted}\n", f"entry {text!r}")

    lines = run_once(x, tmp, data, on)
    check(not any("开机自启" in line for line in lines), f"matching entry left alone: {lines}")

    lines = run_once(x, tmp, data, dict(on, autostart=False))
    check("开机自启移除 true" in lines, f"removal logged: {lines}")
    check(not os.path.exists(entry), "entry removed")

checks.finish()
