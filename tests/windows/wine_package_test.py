#!/usr/bin/env python3
"""The Windows package, unpacked and run under Wine on a private X server.

usage: wine_package_test.py PACKAGE-DIR KORVANE-PLAY-EXE [LINUX-KORVANE]

One fresh Wine prefix whose user is "测试 用户" (Chinese, with a space), with
a Chinese font from Debian as a Chinese Windows has its own; the package is
copied to "C:\\Program Files\\KORVANE"; SDL writes the sound to a file (its
disk driver). Then:

1. First start: the window titled "KORVANE ZR-517" shows and draws the
   receiver face: the screen at fixed points where no text lies matches the
   Linux build's rendering of the same window; a drag on the title bar
   moves the window by the system's move loop; the close button ends the
   program with status 0; nothing is saved at exit, so a first run that
   changed nothing leaves no data folder (the log's lines go only into a
   folder that a save made).
2. A direct link to a 440 Hz MP3 on 127.0.0.1, listed on the links tab and
   selected with a click: the server gets the request; korvane.log in the
   user's local application-data folder starts with "启动" and shows the play
   request and the start of sound; the audio thread is named
   "korvane-audio"; the sound file holds the tone; state.json
   in the same folder is rewritten with the link as its most recent station.
3. The settings dialog (the SET key): its start-with-Windows switch writes the
   "KORVANE" value under HKCU's Run key through reg (the quoted program path
   and " --autoplay"), and a second click removes it.
4. --autoplay with the most recent station a catalog station: it plays on
   launch; libcurl's proxy variables point at a server on 127.0.0.1, so the
   request never leaves the machine, and the tone it serves is heard.
5. korvane_play.exe plays the direct link and prints its first sound.
6. At 144 dpi (LogPixels, Windows' 150 %) on a 1920 x 1080 screen, where
   1400 x 900 does not fit: the window lies inside the screen and fills it
   in one direction, a click where the VOL+ key is drawn presses it (the
   saved volume goes up by 5), a drag on the title bar as drawn moves it,
   and the close button as drawn ends the program with status 0.

Before Wine starts, korvane.exe's own resources are read from the file: its
icon group holds the receiver mark at every size Windows asks for, pixel for
pixel as tools/make_receiver_icon.py draws it, and its version information
names the product, the package's version and the description. At the first
start the window's own icon (which Wine shows as the X window's) is the same
pictures.

Figures (start-up to the window, first sound) are printed for the closing
notes; nothing is timed as a test.
"""
import http.server
import json
import math
import os
import shutil
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
sys.path.insert(0, os.path.join(here, "..", "..", "tools"))
from checks import Checks  # noqa: E402
import make_receiver_icon  # noqa: E402
import pe_resources  # noqa: E402
from xvfb import Xvfb, click_close_button, wait_for_window, window_origin, xdotool  # noqa: E402

package, play_exe = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
linux_program = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[3] else None
repo = os.path.abspath(os.path.join(here, "..", ".."))

WINE = "/usr/lib/wine/wine64"  # Debian 12 keeps it off PATH
WINESERVER = "/usr/lib/wine/wineserver64"
USER = "测试 用户"
TITLE = "KORVANE ZR-517"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
CHINESE_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
TONE_HZ = 440

checks = Checks()
check = checks.check
figures = []

# Points of the 1400 x 900 window where the face is one flat colour with no
# text near it, whatever the fonts: the header, the body and its panels, the
# list, the status bar, the LCD's ground and the power switch's red.
FACE_POINTS = [
    (200, 70), (1000, 60), (265, 300), (1340, 300), (600, 470), (1100, 433), (130, 600), (1000, 505),
    (700, 650), (700, 875), (1120, 180), (1150, 160), (1300, 200), (1200, 250), (98, 71),
]
# Where the user clicks (window coordinates), away from any text's edge, and
# what shows that the click was taken.
LINKS_TAB = (133, 248)         # "我的直链" in the left panel
LINKS_TAB_LIT = ((34, 248), (224, 72, 60))  # its dot turns red
FIRST_ROW = (370, 542)         # the list's first row
SET_KEY = (1302, 366)          # the keypad's SET key: the settings dialog
AUTOSTART_SWITCH = (876, 339)  # the dialog's start-with-Windows switch
AUTOSTART_OFF = ((870, 339), (93, 100, 103))  # its grey knob, on the left while off
SCRIM = (120, 860)             # outside the dialog: a click there closes it
TITLE_BAR = (300, 20)          # the title bar, away from its texts and buttons
DRAG_BY = (100, 50)


VOLUME_UP_KEY = (1167, 322)    # the keypad's VOL+ key
SCALED_SCREEN = (1920, 1080)
SCALED_DRAG_BY = (-100, 0)


class Fatal(Exception):
    """A step that the following ones need did not happen."""


# --- a server on 127.0.0.1 that serves the tone for every GET --------------

class ToneServer:
    """Serves the tone for any GET, whether asked directly (/tone.mp3) or as
    a proxy (an absolute URL); refuses CONNECT. Records every request line."""

    def __init__(self, tone):
        with open(tone, "rb") as f:
            body = f.read()
        requests = self.requests = []
        lock = self.lock = threading.Lock()

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.0"

            def log_message(self, *args):
                pass

            def do_GET(self):
                with lock:
                    requests.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "audio/mpeg")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    self.wfile.write(body)
                except OSError:
                    pass

            def do_CONNECT(self):
                with lock:
                    requests.append("CONNECT " + self.path)
                self.send_error(502)

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass

        self.httpd = Server(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, kwargs={"poll_interval": 0.2},
                                       daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()

    def seen(self):
        with self.lock:
            return list(self.requests)

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)


# --- Wine --------------------------------------------------------------------

class Wine:
    def __init__(self, root, display):
        self.prefix = os.path.join(root, "prefix")
        self.env = dict(os.environ)
        for k in ("LANG", "LC_ALL", "LANGUAGE"):
            self.env.pop(k, None)
        self.env.update({
            "WINEPREFIX": self.prefix,
            "WINELOADER": WINE,
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=",  # no Mono or Gecko installers
            "USER": USER,
            "LOGNAME": USER,
            "LANG": "zh_CN.UTF-8" if os.path.isdir(os.environ.get("LOCPATH", "/nonexistent")) else "C.UTF-8",
            "DISPLAY": display,
        })
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("QT_QUICK_BACKEND", None)

    def boot(self):
        """Makes the prefix. wineboot now and then stalls on a new prefix
        while its first server starts (the 'wineserver' handshake): one more
        try after a time-out, with the reason printed."""
        for attempt in (1, 2):
            shutil.rmtree(self.prefix, ignore_errors=True)
            try:
                r = subprocess.run([WINE, "wineboot", "-i"], env=self.env, capture_output=True,
                                   text=True, timeout=240)
                subprocess.run([WINESERVER, "-w"], env=self.env, timeout=120)
                if r.returncode == 0 and os.path.isdir(self.local_app_data_parent()):
                    return
                reason = f"wineboot exit {r.returncode}: {r.stderr[-500:]!r}"
            except subprocess.TimeoutExpired as e:
                reason = f"wineboot took over {e.timeout} s"
            self.kill()
            print(f"wine prefix, attempt {attempt}: {reason}")
        raise Fatal("the Wine prefix could not be made (see above)")

    def kill(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, capture_output=True, timeout=60)

    def local_app_data_parent(self):
        return os.path.join(self.prefix, "drive_c", "users", USER, "AppData")

    def data_folder(self):
        return os.path.join(self.local_app_data_parent(), "Local", "KORVANE Native")

    def run(self, args, timeout=120, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        return subprocess.run([WINE, *args], env=env, capture_output=True, timeout=timeout)

    def reg(self, *args):
        r = self.run(["reg", *args], timeout=120)
        return r.returncode, r.stdout.decode("utf-8", "replace")

    def run_value(self):
        """The Run key's KORVANE value as reg prints it, or None."""
        status, out = self.reg("query", RUN_KEY, "/v", "KORVANE")
        if status != 0:
            return None
        for line in out.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[0] == "KORVANE" and parts[1] == "REG_SZ":
                return parts[2]
        return ""


def windows_path(unix_path):
    return "Z:" + unix_path.replace("/", "\\")


# --- the screen and the sound ------------------------------------------------

def grab(display, left, top, width=1400, height=900):
    """The window's pixels as rgb24 bytes, by ffmpeg's X11 grabber."""
    r = subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "x11grab",
                        "-video_size", f"{width}x{height}", "-i", f"{display}+{left},{top}",
                        "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                       capture_output=True, timeout=60)
    if r.returncode != 0 or len(r.stdout) != width * height * 3:
        raise Fatal(f"screen grab failed: {r.stderr.decode(errors='replace')!r}")
    return r.stdout


def pixel(shot, x, y, width=1400):
    i = (y * width + x) * 3
    return tuple(shot[i:i + 3])


def face_matches(shot, reference, tolerance=10):
    """The points where the two renderings differ."""
    return [(x, y, pixel(shot, x, y), pixel(reference, x, y)) for x, y in FACE_POINTS
            if max(abs(a - b) for a, b in zip(pixel(shot, x, y), pixel(reference, x, y))) > tolerance]


def save_png(path, shot, width=1400, height=900):
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24",
                    "-video_size", f"{width}x{height}", "-i", "-", path], input=shot, timeout=60)


def tone_in(path, rate=48000, channels=2):
    """(frequency, rms) of the loudest second of SDL's float32 output."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None, 0.0
    n = len(data) // 4
    samples = struct.unpack(f"<{n}f", data[:n * 4])[0::channels]
    best = (None, 0.0)
    for start in range(0, max(0, len(samples) - rate) + 1, rate // 2):
        window = samples[start:start + rate]
        if len(window) < rate // 2:
            break
        rms = math.sqrt(sum(s * s for s in window) / len(window))
        if rms > best[1]:
            crossings = sum(1 for a, b in zip(window, window[1:]) if a < 0 <= b)
            best = (crossings * rate / len(window), rms)
    return best


# --- the program under Wine ----------------------------------------------------

class Program:
    """korvane.exe under Wine, its window and its end."""

    def __init__(self, wine, exe, args=(), extra_env=None):
        self.wine = wine
        env = dict(wine.env, **(extra_env or {}))
        self.started = time.monotonic()
        self.proc = subprocess.Popen([WINE, exe, *args], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.wid = None

    def window(self, timeout=120):
        self.wid = wait_for_window(self.wine.env, TITLE, timeout=timeout)
        shown = time.monotonic() - self.started
        left, top, width, height = window_origin(self.wine.env, self.wid)
        return shown, left, top, width, height

    def click(self, x, y):
        left, top, _, _ = window_origin(self.wine.env, self.wid)
        xdotool(self.wine.env, "mousemove", str(left + x), str(top + y))
        time.sleep(0.2)
        xdotool(self.wine.env, "click", "1")

    def drag(self, at, by, steps=10):
        left, top, _, _ = window_origin(self.wine.env, self.wid)
        x, y = left + at[0], top + at[1]
        xdotool(self.wine.env, "mousemove", str(x), str(y))
        time.sleep(0.2)
        xdotool(self.wine.env, "mousedown", "1")
        for i in range(1, steps + 1):
            time.sleep(0.1)
            xdotool(self.wine.env, "mousemove", str(x + by[0] * i // steps), str(y + by[1] * i // steps))
        time.sleep(0.2)
        xdotool(self.wine.env, "mouseup", "1")

    def shows(self, point, colour, tolerance=24, reach=4):
        """Whether the window shows the colour at the point or within a few
        pixels of it (text above it may sit a little higher or lower)."""
        left, top, _, _ = window_origin(self.wine.env, self.wid)
        shot = grab(self.wine.env["DISPLAY"], left, top)
        x0, y0 = point
        return any(max(abs(a - b) for a, b in zip(pixel(shot, x, y), colour)) <= tolerance
                   for x in range(x0 - reach, x0 + reach + 1) for y in range(y0 - reach, y0 + reach + 1))

    def click_until(self, at, what, done, timeout=20):
        """Clicks at the point until done() holds: a click that lands while
        the program is still busy starting is given one more try."""
        for _ in range(2):
            self.click(*at)
            if wait_for(what, done, timeout):
                return True
        return False

    def close(self):
        """The title bar's close button; the exit status, or None when the
        program had to be killed."""
        try:
            if self.wid is not None and self.proc.poll() is None:
                click_close_button(self.wine.env, self.wid)
                return self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            pass
        finally:
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()
        return None


def window_icons(env, wid):
    """The icons the X window shows for the program's window (Wine hands the
    window's Windows icons on as _NET_WM_ICON): {size: [(r, g, b, a)]},
    read with xprop."""
    if shutil.which("xprop") is None:
        raise Fatal("xprop is missing; run tools/install-deps.sh --test")
    r = subprocess.run(["xprop", "-id", wid, "-notype", "32c", "_NET_WM_ICON"], env=env, capture_output=True,
                       text=True, timeout=20)
    try:
        numbers = [int(v) for v in r.stdout.split("=", 1)[1].replace("\n", " ").split(",")]
    except (IndexError, ValueError):
        return {}
    icons, at = {}, 0
    while at + 2 <= len(numbers):
        width, height = numbers[at:at + 2]
        argb = numbers[at + 2:at + 2 + width * height]
        if width != height or len(argb) != width * height:
            break
        icons[width] = [(v >> 16 & 255, v >> 8 & 255, v & 255, v >> 24 & 255) for v in argb]
        at += 2 + width * height
    return icons


def thread_names(program):
    """The names of the threads of every process running the program."""
    names = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if program.encode() not in f.read():
                    continue
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/comm", encoding="utf-8", errors="replace") as f:
                    names.add(f.read().strip())
        except OSError:
            pass
    return names


def log_lines(wine):
    try:
        with open(os.path.join(wine.data_folder(), "korvane.log"), encoding="utf-8") as f:
            return [line[11:] if line.startswith("[") else line for line in f.read().splitlines()]
    except FileNotFoundError:
        return []


def wait_for(what, predicate, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return predicate()


def write_state(wine, **fields):
    state = {"favs": [], "links": [], "recents": [], "volume": 100, "autostart": False, "autoplay": False,
             "resume": True, "shuffle": False, "skip": False}
    state.update(fields)
    os.makedirs(wine.data_folder(), exist_ok=True)
    with open(os.path.join(wine.data_folder(), "state.json"), "w", encoding="utf-8") as f:
        json.dump(state, f, ensure_ascii=False)


def first_catalog_mp3():
    """The first catalog station on plain HTTP that is not HLS."""
    with open(os.path.join(repo, "data", "korvane_cn.js"), encoding="utf-8") as f:
        text = f.read()
    for s in json.loads(text[text.index("["):text.rindex("]") + 1]):
        if s["url"].startswith("http://") and not s.get("hls") and ".m3u8" not in s["url"]:
            return s
    raise Fatal("no plain-HTTP catalog station")


def linux_reference(x):
    """The Linux build's rendering of the first-start window."""
    with tempfile.TemporaryDirectory() as data:
        env = x.env()
        env["LOCALAPPDATA"] = data
        env["SDL_AUDIODRIVER"] = "dummy"
        env["XDG_CONFIG_HOME"] = os.path.join(data, "config")
        started = time.monotonic()
        proc = subprocess.Popen([linux_program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wid = wait_for_window(env, TITLE, timeout=60, proc=proc)
            figures.append(f"linux: window shown {1000 * (time.monotonic() - started):.0f} ms after launch")
            left, top, _, _ = window_origin(env, wid)
            time.sleep(2)  # the first frames are drawn
            shot = grab(x.display, left, top)
            click_close_button(env, wid)
            proc.wait(timeout=30)
            return shot
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def scaled_window(wine, exe):
    """Step 6: a new X server of 1920 x 1080 and the prefix at 144 dpi; the
    Wine server is ended first, so that Wine starts again on that screen and
    reads the new resolution."""
    width, height = SCALED_SCREEN
    wine.kill()
    status, out_text = wine.reg("add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                                "/d", "144", "/f")
    if status != 0:
        check(False, f"reg add of LogPixels failed: {out_text!r}")
        return
    wine.kill()
    shown_on = wine.env["DISPLAY"]
    with Xvfb(width, height) as big:
        wine.env["DISPLAY"] = big.display
        write_state(wine, volume=70)
        p = Program(wine, exe, extra_env={"SDL_AUDIODRIVER": "dummy"})
        try:
            _, left, top, w, h = p.window()
            figures.append(f"wine: 144 dpi on {width} x {height}: window {w} x {h} at ({left}, {top})")
            check(left >= 0 and top >= 0 and left + w <= width and top + h <= height,
                  f"144 dpi: the window {w} x {h} at ({left}, {top}) leaves the screen")
            check(abs(w - width) <= 1 or abs(h - height) <= 1,
                  f"144 dpi: the window {w} x {h} does not fill the screen in either direction")
            scale = w / 1400

            def saved_volume():
                try:
                    with open(os.path.join(wine.data_folder(), "state.json"), encoding="utf-8") as f:
                        return json.load(f).get("volume")
                except (OSError, ValueError):
                    return None
            at = (round(VOLUME_UP_KEY[0] * scale), round(VOLUME_UP_KEY[1] * scale))
            pressed = p.click_until(at, "the saved volume", lambda: saved_volume() == 75)
            check(pressed, f"144 dpi: after a click on the VOL+ key the saved volume is {saved_volume()}")
            out = os.environ.get("KORVANE_WINE_ARTIFACTS")
            if out:
                save_png(os.path.join(out, "wine-window-144dpi.png"), grab(big.display, left, top, w, h), w, h)
            # A drag on the title bar as drawn moves the window (sideways:
            # it fills the screen's height).
            p.drag((round(TITLE_BAR[0] * scale), round(TITLE_BAR[1] * scale)), SCALED_DRAG_BY)
            wanted = (left + SCALED_DRAG_BY[0], top + SCALED_DRAG_BY[1])
            moved = wait_for("the move", lambda: window_origin(wine.env, p.wid)[:2] == wanted, 20)
            check(moved, f"144 dpi: after the title bar's drag the window is at "
                  f"{window_origin(wine.env, p.wid)[:2]}, wanted {wanted}")
            # The close button where it is drawn.
            try:
                click_close_button(wine.env, p.wid, scale)
                status = p.proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                status = None
        finally:
            if p.proc.poll() is None:
                p.proc.kill()
                p.proc.wait()
            wine.kill()
            wine.env["DISPLAY"] = shown_on
    check(status == 0, f"144 dpi: exit status after a click on the close button as drawn is {status}")

ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
MARK_GREY = (0x76, 0x7D, 0x80)


def check_program_file():
    """korvane.exe's icon (Explorer, the task bar) and version information
    (the file's properties), read from the file."""
    version = os.path.basename(package).split("-")[1]  # korvane-VERSION-windows-x86_64
    try:
        with open(os.path.join(package, "korvane.exe"), "rb") as f:
            tree = pe_resources.resources(f.read())
    except (OSError, pe_resources.PeError) as e:
        check(False, f"korvane.exe's resources: {e}")
        return
    try:
        pictures = pe_resources.icon_group(tree, "IDI_ICON1")
        sizes = [width for width, _, _, _ in pictures]
        check(sizes == ICON_SIZES, f"icon sizes {sizes}, wanted {ICON_SIZES}")
        for width, height, bits, picture in pictures:
            drawn = pe_resources.picture_rgba(picture)
            alphas = [list(row[3::4]) for row in drawn[2]]
            check((height, bits) == (width, 32) and drawn[:2] == (width, width) and
                  alphas == make_receiver_icon.alpha_rows(width),
                  f"the {width} px icon ({drawn[0]} x {drawn[1]}, {bits} bits) is not the receiver mark as drawn")
            colours = {tuple(row[i:i + 3]) for row in drawn[2] for i in range(0, len(row), 4) if row[i + 3]}
            check(colours == {MARK_GREY}, f"the {width} px icon's colours: {sorted(colours)[:4]}")
        figures.append(f"korvane.exe: icon at {', '.join(map(str, sizes))} px")
    except pe_resources.PeError as e:
        check(False, f"korvane.exe's icon: {e}")
    try:
        fixed, tables, translations = pe_resources.version_info(tree)
        numbers = tuple(int(n) for n in version.split("."))
        numbers += (0,) * (4 - len(numbers))
        check(fixed["file_version"] == fixed["product_version"] == numbers and fixed["file_type"] == 1,
              f"fixed version information {fixed}, wanted version {numbers} of a program")
        wanted = {"FileDescription": "KORVANE ZR-517 中国网络收音机", "FileVersion": version,
                  "InternalName": "korvane", "OriginalFilename": "korvane.exe", "ProductName": "KORVANE ZR-517",
                  "ProductVersion": version}
        check(tables == {"080404B0": wanted}, f"version strings {tables}, wanted {wanted} in 080404B0")
        check(translations == [(0x0804, 1200)], f"translations {translations}")
        figures.append(f"korvane.exe: version {'.'.join(map(str, fixed['file_version']))}, "
                       f"\"{tables.get('080404B0', {}).get('FileDescription')}\"")
    except pe_resources.PeError as e:
        check(False, f"korvane.exe's version information: {e}")


def main():
    out = os.environ.get("KORVANE_WINE_ARTIFACTS")
    check_program_file()
    with tempfile.TemporaryDirectory() as tmp, Xvfb() as x:
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                        f"sine=frequency={TONE_HZ}:duration=30", "-ac", "2", "-ar", "44100",
                        "-c:a", "libmp3lame", "-b:a", "128k", os.path.join(tmp, "tone.mp3")],
                       check=True, timeout=120)
        reference = linux_reference(x) if linux_program else None

        wine = Wine(tmp, x.display)
        wine.boot()
        try:
            fonts = os.path.join(wine.prefix, "drive_c", "windows", "Fonts")
            shutil.copy(CHINESE_FONT, fonts)
            for family in ("Microsoft YaHei", "Segoe UI"):
                status, out_text = wine.reg("add", r"HKCU\Software\Wine\Fonts\Replacements", "/v", family,
                                            "/t", "REG_SZ", "/d", "WenQuanYi Micro Hei", "/f")
                if status != 0:
                    raise Fatal(f"reg add of the font replacement failed: {out_text!r}")
            install = os.path.join(wine.prefix, "drive_c", "Program Files", "KORVANE")
            shutil.copytree(package, install)
            exe = r"C:\Program Files\KORVANE\korvane.exe"
            audio = os.path.join(tmp, "audio.raw")
            sound_env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": windows_path(audio)}

            # 1. First start: the window, its face, the data folder.
            p = Program(wine, exe, extra_env={"SDL_AUDIODRIVER": "dummy"})
            try:
                shown, left, top, width, height = p.window()
                figures.append(f"wine: first start, window shown {1000 * shown:.0f} ms after launch "
                               "(includes Wine's own start)")
                check((width, height) == (1400, 900), f"window size {width}x{height}")
                if reference is not None:
                    shot = [None]

                    def drawn():
                        shot[0] = grab(x.display, left, top)
                        return not face_matches(shot[0], reference)
                    wait_for("the face", drawn, 60)
                    differ = face_matches(shot[0], reference)
                    check(not differ, f"face differs from Linux at {differ}")
                    if out:
                        save_png(os.path.join(out, "wine-window.png"), shot[0])
                        save_png(os.path.join(out, "linux-window.png"), reference)
                else:
                    check(False, "no Linux build to compare the face with")
                # The window's own icon (title bar, task bar, Alt+Tab): the
                # same pictures as the program file's.
                icons = window_icons(wine.env, p.wid)
                ours = sorted(set(icons) & set(ICON_SIZES))
                check(ours, f"the window's icons are {sorted(icons)} px, none of {ICON_SIZES}")
                for size in ours:
                    drawn = [a for row in make_receiver_icon.alpha_rows(size) for a in row]
                    check([a for *_, a in icons[size]] == drawn and
                          all(max(abs(c - m) for c, m in zip(rgb, MARK_GREY)) <= 2 for *rgb, a in icons[size] if a == 255),
                          f"the window's {size} px icon is not the receiver mark")
                figures.append(f"wine: the window's icon at {', '.join(map(str, sorted(icons)))} px")
                # A drag on the title bar: the system's move loop (Wine's own
                # here) moves the frameless window with the pointer.
                p.drag(TITLE_BAR, DRAG_BY)
                wanted = (left + DRAG_BY[0], top + DRAG_BY[1])
                moved = wait_for("the move", lambda: window_origin(wine.env, p.wid)[:2] == wanted, 20)
                check(moved, f"after the title bar's drag the window is at "
                      f"{window_origin(wine.env, p.wid)[:2]}, wanted {wanted}")
            finally:
                status = p.close()
            check(status == 0, f"first start: exit status after close is {status}")
            # Nothing is saved at exit, and the log's lines go only into a
            # folder the first save made: a first run that changed nothing
            # leaves no data folder.
            check(not os.path.exists(wine.data_folder()), f"a first run that changed nothing left "
                  f"{sorted(os.listdir(wine.data_folder())) if os.path.isdir(wine.data_folder()) else '?'}")

            with ToneServer(os.path.join(tmp, "tone.mp3")) as server:
                # 2. A direct link, selected from the links tab.
                url = server.url("/tone.mp3")
                write_state(wine, links=[{"name": "本地测试", "url": url}], recents=["s-old"])
                p = Program(wine, exe, extra_env=sound_env)
                try:
                    shown, *_ = p.window()
                    figures.append(f"wine: window shown {1000 * shown:.0f} ms after launch")
                    check(p.click_until(LINKS_TAB, "the links tab", lambda: p.shows(*LINKS_TAB_LIT)),
                          "the links tab did not light up")
                    p.click_until(FIRST_ROW, "the play request",
                                  lambda: any(l.startswith("播放请求") for l in log_lines(wine)))
                    heard = wait_for("start of sound",
                                     lambda: any(l.startswith("开始出声") for l in log_lines(wine)), 60)
                    check(heard, f"no start of sound: {log_lines(wine)}")
                    # The audio worker names its thread (SetThreadDescription,
                    # which Wine passes on as the Linux thread's name).
                    names = thread_names("korvane.exe")
                    check("korvane-audio" in names, f"korvane.exe's threads: {sorted(names)}")
                    time.sleep(3)
                finally:
                    status = p.close()
                check(status == 0, f"direct link: exit status after close is {status}")
                lines = log_lines(wine)
                check(lines[:1] == ["启动"], f"first log line in {wine.data_folder()}: {lines[:1]}")
                check(f"播放请求 {url}" in lines, f"play request in the log: {lines}")
                check(server.seen()[:1] == ["/tone.mp3"], f"requests {server.seen()}")
                freq, rms = tone_in(audio)
                check(freq is not None and abs(freq - TONE_HZ) < 10 and rms > 0.02,
                      f"sound file: {freq} Hz at rms {rms:.3f}, wanted {TONE_HZ} Hz")
                try:
                    with open(os.path.join(wine.data_folder(), "state.json"), encoding="utf-8") as f:
                        saved = json.load(f)
                    check(saved["recents"][:1] == ["link:" + url], f"recents {saved['recents']}")
                except (OSError, ValueError, KeyError) as e:
                    check(False, f"state.json in {wine.data_folder()}: {e}")

                # 3. Start with Windows, through the settings dialog.
                write_state(wine, autoplay=True)
                p = Program(wine, exe, extra_env={"SDL_AUDIODRIVER": "dummy"})
                try:
                    p.window()
                    check(wine.run_value() is None, "a Run value before the switch")
                    check(p.click_until(SET_KEY, "the settings dialog", lambda: p.shows(*AUTOSTART_OFF)),
                          "the settings dialog did not show its start-with-Windows switch off")
                    p.click(*AUTOSTART_SWITCH)
                    value = wait_for("the Run value", wine.run_value, 60)
                    check(value == f'"{exe}" --autoplay', f"Run value {value!r}")
                    p.click(*AUTOSTART_SWITCH)
                    gone = wait_for("its removal", lambda: wine.run_value() is None, 60)
                    check(gone, f"Run value still there: {wine.run_value()!r}")
                    # The dialog's scrim covers the title bar too: a click on
                    # it closes the dialog before the window can be closed.
                    check(p.click_until(SCRIM, "the dialog's close", lambda: not p.shows(*AUTOSTART_OFF)),
                          "the settings dialog did not close")
                finally:
                    status = p.close()
                check(status == 0, f"start with Windows: exit status after close is {status}")
                lines = log_lines(wine)
                check(any(l.startswith("开机自启写入 true") for l in lines), f"write logged: {lines}")

                # 4. --autoplay: the most recent catalog station plays on launch.
                station = first_catalog_mp3()
                write_state(wine, recents=[station["id"]], autoplay=True)
                os.remove(audio)
                before = len(server.seen())
                proxy = server.url("")
                p = Program(wine, exe, ["--autoplay"], extra_env=dict(
                    sound_env, http_proxy=proxy, https_proxy=proxy, HTTPS_PROXY=proxy, ALL_PROXY=proxy,
                    no_proxy="", NO_PROXY=""))
                try:
                    p.window()
                    heard = wait_for("start of sound",
                                     lambda: any(l.startswith("开始出声") for l in log_lines(wine)), 60)
                    check(heard, f"--autoplay: no start of sound: {log_lines(wine)}")
                    time.sleep(3)
                finally:
                    status = p.close()
                check(status == 0, f"--autoplay: exit status after close is {status}")
                asked = server.seen()[before:]
                check(asked[:1] in ([station["url"]], [station.get("urlResolved")]),
                      f"--autoplay requests {asked}, wanted {station['url']}")
                freq, rms = tone_in(audio)
                check(freq is not None and abs(freq - TONE_HZ) < 10 and rms > 0.02,
                      f"--autoplay sound file: {freq} Hz at rms {rms:.3f}")

                # 5. korvane_play.exe: the engine alone, its first sound.
                shutil.copy(play_exe, install)
                r = wine.run([os.path.join(install, os.path.basename(play_exe)), url, "--seconds", "4"],
                             timeout=120, extra_env=dict(sound_env, LOCALAPPDATA=windows_path(tmp)))
                text = r.stdout.decode("utf-8", "replace")
                first = [l for l in text.splitlines() if l.startswith("first_sound_ms=")]
                check(r.returncode == 0 and first, f"korvane_play.exe: exit {r.returncode}, {text!r}")
                if first:
                    figures.append(f"wine: korvane_play.exe {first[0]}")
            # 6. The window on a screen too small for it at 144 dpi.
            scaled_window(wine, exe)
        finally:
            wine.kill()
    for f in figures:
        print("figure:", f)


try:
    main()
except Fatal as e:
    check(False, str(e))
checks.finish()
