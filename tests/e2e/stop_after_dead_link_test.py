#!/usr/bin/env python3
"""A stop pressed just after choosing a dead station stops.

The program runs in a private X server with SDL's disk driver, its links
view holding a live 440 Hz link, a link to a refused port on 127.0.0.1 and
a live 660 Hz link, skipping dead stations on. Each try, as a user would,
through the X server: click the first link and wait until it is on air,
then click the dead link and press Space a given delay later (within the
status poll's period or just after it). Once the poll has had time for two
turns, no station may be sounding (the last part of the sound output is
silent) and the status line reads "待机 STANDBY". The dead link fails long
before Space: neither the failure nor a status the poll read before the
press may start a station afterwards.

    stop_after_dead_link_test.py DRIVER [--tries N] [--delays MS,MS,...]

prints one line per try and a table of the faulty tries per delay.
"""
import argparse
import array
import json
import os
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
sys.path.insert(0, os.path.dirname(__file__))
from checks import Checks  # noqa: E402
from test_server import TestServer  # noqa: E402
from status_watch import Driver  # noqa: E402
from xvfb import Xvfb, click_close_button, wait_for_window, window_origin, xdotool  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("driver")
parser.add_argument("--tries", type=int, default=3)
parser.add_argument("--delays", default="0,40,120,240,400")
args = parser.parse_args()
delays = [int(d) for d in args.delays.split(",")]
checks = Checks()
check = checks.check

STANDBY = "待机 STANDBY"
ON_AIR = "接收 ON AIR"
# After the press: two turns of the status poll (280 ms), then the time a
# station skipped to would take to sound here, with room for a loaded machine.
SETTLE = 1.5
# The part of the sound output that must be silent, in seconds.
TAIL = 0.3
LOUD = 0.01


def tail_sound(path, rate=48000):
    """The loudest sample of the last TAIL seconds of the disk output, and
    the tone's frequency there (from the left channel's rising zero
    crossings)."""
    size = int(TAIL * rate) * 2 * 4
    with open(path, "rb") as f:
        f.seek(0, os.SEEK_END)
        end = f.tell()
        f.seek(max(0, end - size))
        data = f.read()
    samples = array.array("f", data[:len(data) - len(data) % 8])
    if sys.byteorder != "little":
        samples.byteswap()
    left = samples[0::2]
    loudest = max((abs(s) for s in samples), default=0.0)
    rising = sum(1 for a, b in zip(left, left[1:]) if a < 0 <= b)
    return loudest, rising / (len(left) / rate) if left else 0.0


def log_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


with tempfile.TemporaryDirectory() as tmp:
    for hz in (440, 660):
        subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", f"sine=frequency={hz}:duration=4",
                        "-ac", "2", "-ar", "48000", "-c:a", "libmp3lame", "-b:a", "128k",
                        os.path.join(tmp, f"tone{hz}.mp3")], check=True, timeout=60)
    # Bound but not listening: a connection is refused at once. It stays bound
    # for the run, so that nothing else takes the port.
    closed = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    closed.bind(("127.0.0.1", 0))
    data = os.path.join(tmp, "KORVANE Native")
    os.makedirs(data)
    disk = os.path.join(tmp, "sound.raw")
    log = os.path.join(data, "korvane.log")
    faulty = {d: [] for d in delays}

    with TestServer(tmp) as server, Xvfb() as x:
        live = [server.url(f"/file/tone{hz}.mp3?loop=1&pace=16000") for hz in (440, 660)]
        dead = "http://127.0.0.1:%d/dead.mp3" % closed.getsockname()[1]
        links = [{"name": "440", "url": live[0]}, {"name": "死链", "url": dead}, {"name": "660", "url": live[1]}]
        with open(os.path.join(data, "state.json"), "w", encoding="utf-8") as f:
            json.dump({"favs": [], "links": links, "recents": [], "volume": 40, "autostart": False,
                       "autoplay": False, "resume": False, "shuffle": False, "skip": True}, f)
        env = x.env()
        env.update(LOCALAPPDATA=tmp, XDG_CONFIG_HOME=os.path.join(tmp, "config"), SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=disk)
        proc = subprocess.Popen([args.driver], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        driver = Driver(proc)
        try:
            wid = wait_for_window(env, "KORVANE ZR-517", proc=proc)
            driver.wait("the three links listed", lambda: driver.rows is not None and len(driver.rows) == 3, 30)
            left, top, _, _ = window_origin(env, wid)
            points = [(left + px, top + py) for px, py in driver.rows]

            def move_to(row):
                xdotool(env, "mousemove", str(points[row][0]), str(points[row][1]))

            for delay in delays:
                for attempt in range(args.tries):
                    # The first link on air: a status the poll shows after the
                    # click, two turns later.
                    move_to(0)
                    clicked = time.monotonic()
                    xdotool(env, "click", "1")
                    driver.wait("the 440 Hz link on air",
                                lambda: driver.status == ON_AIR and time.monotonic() - clicked > 0.6, 20)
                    requests_before = log_text(log).count("播放请求 ")
                    move_to(1)
                    time.sleep(0.1)
                    xdotool(env, "click", "1", "sleep", "%.3f" % (delay / 1000), "key", "space")
                    driver.take(SETTLE)
                    loudest, hz = tail_sound(disk)
                    requests = log_text(log).count("播放请求 ") - requests_before
                    bad = []
                    if loudest > LOUD:
                        bad.append(f"sounding ({hz:.0f} Hz, peak {loudest:.2f})")
                    if driver.status != STANDBY:
                        bad.append(f"status {driver.status!r}")
                    print(f"delay {delay} ms try {attempt + 1}: {'; '.join(bad) or 'stopped'}"
                          f" ({requests} play requests after the click)")
                    sys.stdout.flush()
                    if bad:
                        faulty[delay].append(bad)

            click_close_button(env, wid)
            status = proc.wait(timeout=30)
            check(status == 0, f"exit status {status}")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
    closed.close()

print("delay (ms)  faulty / tries")
for delay in delays:
    print(f"{delay:>10}  {len(faulty[delay])} / {args.tries}")
for delay in delays:
    check(not faulty[delay], f"Space {delay} ms after the dead link's click: {len(faulty[delay])} of "
          f"{args.tries} tries left a station sounding or another status")
checks.finish()
