#!/usr/bin/env python3
"""Start with Windows in a real run: the XDG autostart entry.

1. Settings with start with Windows and play on launch on, no entry yet: the
   program writes korvane.desktop whose Exec is the quoted program path and
   --autoplay, and logs the write.
2. The same settings again: the entry matches, nothing is written or logged.
3. Settings with start with Windows off: the entry is removed and the removal
   logged.
The program runs offscreen; each run is ended once start-up is over.
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

program = os.path.realpath(sys.argv[1])
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def log_lines(data):
    try:
        with open(os.path.join(data, "korvane.log"), encoding="utf-8") as f:
            return [line[11:] for line in f.read().splitlines()]
    except FileNotFoundError:
        return []


def run_until_started(tmp, data, settings):
    """Starts the program with these settings, waits for its first log line,
    gives start-up two seconds to finish, then ends it."""
    with open(os.path.join(data, "state.json"), "w", encoding="utf-8") as f:
        json.dump(settings, f)
    try:
        os.remove(os.path.join(data, "korvane.log"))
    except FileNotFoundError:
        pass
    env = dict(os.environ)
    env["LOCALAPPDATA"] = tmp
    env["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")
    env.pop("DISPLAY", None)
    env["QT_QPA_PLATFORM"] = "offscreen"
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        # Start-up is done before the window shows; give it a bounded while.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and proc.poll() is None:
            if log_lines(data)[:1] == ["启动"]:
                break
            time.sleep(0.05)
        time.sleep(2)
        check(proc.poll() is None, f"program still runs (status {proc.poll()})")
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return log_lines(data)


with tempfile.TemporaryDirectory() as tmp:
    data = os.path.join(tmp, "KORVANE Native")
    os.makedirs(data)
    entry = os.path.join(tmp, "config", "autostart", "korvane.desktop")
    on = {"favs": [], "links": [], "recents": [], "volume": 70, "autostart": True, "autoplay": True,
          "resume": True, "shuffle": False, "skip": True}
    wanted = f'"{program}" --autoplay'

    lines = run_until_started(tmp, data, on)
    check(f"开机自启写入 true {wanted}" in lines, f"write logged: {lines}")
    check(os.path.exists(entry), "entry written")
    if os.path.exists(entry):
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        check(text == f"[Desktop Entry]\nType=Application\nName=KORVANE\nExec={wanted}\n", f"entry {text!r}")

    lines = run_until_started(tmp, data, on)
    check(not any("开机自启" in line for line in lines), f"matching entry left alone: {lines}")

    lines = run_until_started(tmp, data, dict(on, autostart=False))
    check("开机自启移除 true" in lines, f"removal logged: {lines}")
    check(not os.path.exists(entry), "entry removed")

print("ok" if not failures else f"{len(failures)} check(s) failed")
sys.exit(1 if failures else 0)
