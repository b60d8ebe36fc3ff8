#!/usr/bin/env python3
"""HLS stations whose segments are all refused end in no signal, and stay so.

The program runs in a private X server with SDL's disk driver, skipping
dead stations on, its links view holding ten live HLS links on 127.0.0.1
whose playlists load but whose every segment is refused (403, 150 ms after
the request, as a CDN answers a fenced region or an expired token). A click
on the first link, as a user would, through the X server. None of them ever
brings sound, so none may show "接收 ON AIR": the first station and eight
skips are nine play requests, then "无信号 NO SIGNAL", and after that
nothing more is played and the status line stays.

    refused_segments_test.py DRIVER [--limit S] [--still S]

waits at most --limit seconds (30) for no signal, then watches --still
seconds more (3); prints the play requests made.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
sys.path.insert(0, os.path.dirname(__file__))
from checks import Checks  # noqa: E402
from status_watch import Driver  # noqa: E402
from test_server import TestServer  # noqa: E402
from xvfb import Xvfb, click_close_button, wait_for_window, window_origin, xdotool  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("driver")
parser.add_argument("--limit", type=float, default=30.0)
parser.add_argument("--still", type=float, default=3.0)
args = parser.parse_args()
checks = Checks()
check = checks.check

LINKS = 10
SEGMENTS = 6
NO_SIGNAL = "无信号 NO SIGNAL"
ON_AIR = "接收 ON AIR"


def play_requests(log):
    if not os.path.exists(log):
        return 0
    with open(log, encoding="utf-8") as f:
        return f.read().count("播放请求 ")


with tempfile.TemporaryDirectory() as tmp:
    files = {}
    for link in range(LINKS):
        lines = ["#EXTM3U", "#EXT-X-VERSION:3", "#EXT-X-TARGETDURATION:2", "#EXT-X-MEDIA-SEQUENCE:0"]
        for n in range(SEGMENTS):
            lines += ["#EXTINF:2.0,", "seg%d.ts" % n]
            files["/fenced%d/seg%d.ts" % (link, n)] = {"status": 403, "delay": 0.15}
        # No end list: a live playlist, reloaded for new segments.
        files["/fenced%d/live.m3u8" % link] = {"text": "\n".join(lines) + "\n"}
    data = os.path.join(tmp, "KORVANE Native")
    os.makedirs(data)
    log = os.path.join(data, "korvane.log")

    with TestServer(tmp, {"files": files}) as server, Xvfb() as x:
        links = [{"name": "封锁 %d" % i, "url": server.url("/fenced%d/live.m3u8" % i)} for i in range(LINKS)]
        with open(os.path.join(data, "state.json"), "w", encoding="utf-8") as f:
            json.dump({"favs": [], "links": links, "recents": [], "volume": 40, "autostart": False,
                       "autoplay": False, "resume": False, "shuffle": False, "skip": True}, f)
        env = x.env()
        env.update(LOCALAPPDATA=tmp, XDG_CONFIG_HOME=os.path.join(tmp, "config"), SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=os.path.join(tmp, "sound.raw"))
        proc = subprocess.Popen([args.driver], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        driver = Driver(proc)
        try:
            wid = wait_for_window(env, "KORVANE ZR-517", proc=proc)
            driver.wait("the links listed", lambda: driver.rows is not None, 30)
            left, top, _, _ = window_origin(env, wid)
            xdotool(env, "mousemove", str(left + driver.rows[0][0]), str(top + driver.rows[0][1]))
            time.sleep(0.1)
            clicked = time.monotonic()
            xdotool(env, "click", "1")
            try:
                driver.wait("no signal", lambda: driver.status == NO_SIGNAL, args.limit)
            except RuntimeError as e:
                check(False, str(e))
            reached = time.monotonic() - clicked
            at_end = play_requests(log)
            driver.take(args.still)
            after = play_requests(log)
            print(f"{at_end} play requests in {reached:.1f} s after the click, "
                  f"{after - at_end} more in the {args.still:g} s after; statuses {driver.statuses}")
            check(at_end == 9, f"{at_end} play requests until no signal (the first station and eight skips)")
            check(after == at_end, f"{after - at_end} play requests after no signal")
            check(driver.status == NO_SIGNAL, f"status {driver.status!r} after no signal")
            check(ON_AIR not in driver.statuses, "a station without sound was shown on air")
            click_close_button(env, wid)
            status = proc.wait(timeout=30)
            check(status == 0, f"exit status {status}")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()

checks.finish()
