#!/usr/bin/env python3
"""The Windows package under Wine beside the Linux build: start-up and first
sound. Prints figures and checks nothing.

usage: windows_bench.py [--package ZIP-OR-DIR] [--play-exe EXE] [--build DIR] [--runs N]

Defaults: build-windows-app/korvane-*-windows-x86_64.zip,
build-windows-app/tools/korvane_play.exe and the Linux build in build/.
Everything runs on one private X server; Wine gets a fresh prefix whose
server is started once beforehand and kept running, so that the figures are
the program's and not Wine's own start (the first start of a prefix is
printed apart).

- start-up: process start to the first frame (the first line of Qt's
  render-loop timing log), korvane.exe under Wine and korvane on Linux;
- first sound with --autoplay: process start to the first sound in SDL's
  disk output (the autoplay step waits 600 ms after the window shows), the
  most recent station served by a 127.0.0.1 server through libcurl's proxy
  variables;
- korvane_play (korvane_play.exe under Wine): its own first_sound_ms, from
  the play request to the first sound, for a direct link on 127.0.0.1.
"""
import argparse
import glob
import http.server
import json
import os
import shutil
import socketserver
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
repo = os.path.dirname(here)
sys.path.insert(0, os.path.join(repo, "tests", "e2e"))
from xvfb import Xvfb  # noqa: E402

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"


class ToneServer:
    """Serves the tone for any GET, direct or as a proxy."""

    def __init__(self, body):
        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.0"

            def log_message(self, *args):
                pass

            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "audio/mpeg")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    self.wfile.write(body)
                except OSError:
                    pass

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass

        self.httpd = Server(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()


engine_before_frame = []


def first_frame(cmd, env, timeout=120):
    """Seconds from the process start to its first frame, or None. Notes
    whether the engine module was ready before that frame (it should not be:
    it is opened once the first frame is out)."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL)
    timer = threading.Timer(timeout, proc.kill)
    timer.start()
    engine = False
    try:
        for raw in proc.stderr:
            if raw.startswith(b"startup-phase engine-ready"):
                engine = True
            if b"Frame rendered" in raw:
                engine_before_frame.append(engine)
                return time.monotonic() - start
        return None
    finally:
        timer.cancel()
        proc.kill()
        proc.wait()


def first_sound(cmd, env, audio, timeout=60):
    """Seconds from the process start to the first sound in SDL's disk
    output file (float samples), polled as the driver writes it; or None."""
    if os.path.exists(audio):
        os.remove(audio)
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL)
    try:
        offset = 0
        while time.monotonic() - start < timeout:
            try:
                with open(audio, "rb") as f:
                    f.seek(offset)
                    data = f.read()
            except FileNotFoundError:
                data = b""
            n = len(data) // 4
            if n and any(abs(v) > 1e-4 for v in struct.unpack(f"<{n}f", data[:n * 4])):
                return time.monotonic() - start
            offset += n * 4
            time.sleep(0.005)
        return None
    finally:
        proc.kill()
        proc.wait()


def summary(values):
    got = [v for v in values if v is not None]
    if not got:
        return "no result"
    return (f"median {1000 * statistics.median(got):6.0f} ms  (min {1000 * min(got):.0f}, "
            f"max {1000 * max(got):.0f}, {len(got)}/{len(values)} runs)")


def state(folder, station_id):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "state.json"), "w", encoding="utf-8") as f:
        json.dump({"favs": [], "links": [], "recents": [station_id], "volume": 100, "autostart": False,
                   "autoplay": True, "resume": True, "shuffle": False, "skip": False}, f)


def catalog_mp3():
    with open(os.path.join(repo, "data", "korvane_cn.js"), encoding="utf-8") as f:
        text = f.read()
    for s in json.loads(text[text.index("["):text.rindex("]") + 1]):
        if s["url"].startswith("http://") and not s.get("hls") and ".m3u8" not in s["url"]:
            return s["id"]
    raise SystemExit("no plain-HTTP catalog station")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--package")
    ap.add_argument("--play-exe", default=os.path.join(repo, "build-windows-app", "tools", "korvane_play.exe"))
    ap.add_argument("--build", default=os.path.join(repo, "build"))
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    package = args.package or (sorted(glob.glob(os.path.join(repo, "build-windows-app",
                                                             "korvane-*-windows-x86_64.zip"))) or [None])[-1]
    if not package:
        raise SystemExit("no package: run tools/windows-package.sh first")

    with tempfile.TemporaryDirectory() as tmp, Xvfb() as x:
        if os.path.isdir(package):
            folder = package
        else:
            zipfile.ZipFile(package).extractall(os.path.join(tmp, "unpacked"))
            folder = glob.glob(os.path.join(tmp, "unpacked", "*"))[0]
        shutil.copy(args.play_exe, folder)
        tone = os.path.join(tmp, "tone.mp3")
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=30",
                        "-ac", "2", "-ar", "44100", "-c:a", "libmp3lame", "-b:a", "128k", tone], check=True)
        with open(tone, "rb") as f:
            server = ToneServer(f.read())
        proxy = {k: server.url for k in ("http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY")}
        proxy.update(no_proxy="", NO_PROXY="")
        audio = os.path.join(tmp, "audio.raw")
        station = catalog_mp3()

        base = x.env()
        base["QT_LOGGING_RULES"] = "qt.scenegraph.time.renderloop=true"
        base["QT_FORCE_STDERR_LOGGING"] = "1"
        base["KORVANE_STARTUP_TIMELINE"] = "1"

        # Linux.
        linux = dict(base, LOCALAPPDATA=os.path.join(tmp, "linux"), XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                     SDL_AUDIODRIVER="dummy")
        program = os.path.join(args.build, "korvane")
        first_frame([program], linux)  # the file cache
        linux_frames = [first_frame([program], linux) for _ in range(args.runs)]
        state(os.path.join(tmp, "linux", "KORVANE Native"), station)
        sound_env = dict(linux, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio, **proxy)
        linux_sounds = [first_sound([program, "--autoplay"], sound_env, audio) for _ in range(args.runs)]
        linux_play = []
        for _ in range(args.runs):
            r = subprocess.run([os.path.join(args.build, "tools", "korvane_play"), server.url + "/tone.mp3",
                                "--seconds", "1"], env=sound_env, capture_output=True, text=True, timeout=60)
            ms = [l.split("=", 1)[1] for l in r.stdout.splitlines() if l.startswith("first_sound_ms=")]
            linux_play.append(float(ms[0]) / 1000 if ms else None)

        # Wine: a fresh prefix, its server kept up between the runs.
        wine = dict(base, WINEPREFIX=os.path.join(tmp, "prefix"), WINELOADER=WINE, WINEDEBUG="-all",
                    WINEDLLOVERRIDES="mscoree,mshtml=", SDL_AUDIODRIVER="dummy")
        wine.pop("QT_QUICK_BACKEND", None)
        subprocess.run([WINE, "wineboot", "-i"], env=wine, capture_output=True, timeout=300)
        subprocess.run([WINESERVER, "-w"], env=wine, timeout=120)
        cold = first_frame([WINE, os.path.join(folder, "korvane.exe")], wine)
        server_proc = subprocess.Popen([WINESERVER, "-p", "-f"], env=wine, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        try:
            time.sleep(1)
            exe = [WINE, os.path.join(folder, "korvane.exe")]
            first_frame(exe, wine)
            wine_frames = [first_frame(exe, wine) for _ in range(args.runs)]
            data = os.path.join(tmp, "prefix", "drive_c", "users", os.environ.get("USER", "root"), "AppData",
                                "Local", "KORVANE Native")
            users = glob.glob(os.path.join(tmp, "prefix", "drive_c", "users", "*", "AppData", "Local"))
            users = [u for u in users if "Public" not in u]
            if users:
                data = os.path.join(users[0], "KORVANE Native")
            state(data, station)
            wine_sound_env = dict(wine, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="Z:" + audio.replace("/", "\\"),
                                  **proxy)
            wine_sounds = [first_sound(exe + ["--autoplay"], wine_sound_env, audio) for _ in range(args.runs)]
            wine_play = []
            for _ in range(args.runs):
                r = subprocess.run([WINE, os.path.join(folder, "korvane_play.exe"), server.url + "/tone.mp3",
                                    "--seconds", "1"], env=wine_sound_env, capture_output=True, timeout=120)
                ms = [l.split("=", 1)[1] for l in r.stdout.decode("utf-8", "replace").splitlines()
                      if l.startswith("first_sound_ms=")]
                wine_play.append(float(ms[0]) / 1000 if ms else None)
        finally:
            subprocess.run([WINESERVER, "-k"], env=wine, capture_output=True, timeout=60)
            server_proc.wait(timeout=60)
        server.httpd.shutdown()

    print(f"start-up to the first frame, linux korvane:         {summary(linux_frames)}")
    print(f"start-up to the first frame, wine korvane.exe:      {summary(wine_frames)}")
    print(f"  (the first start of a fresh prefix, Wine's own start included: {summary([cold])})")
    print(f"--autoplay, process start to first sound, linux:    {summary(linux_sounds)}")
    print(f"--autoplay, process start to first sound, wine:     {summary(wine_sounds)}")
    print(f"korvane_play first_sound_ms, linux:                 {summary(linux_play)}")
    print(f"korvane_play.exe first_sound_ms, wine:              {summary(wine_play)}")
    print(f"the engine module ready before the first frame in {sum(engine_before_frame)} of "
          f"{len(engine_before_frame)} starts")


if __name__ == "__main__":
    main()
