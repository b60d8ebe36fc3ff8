#!/usr/bin/env python3
"""First frame beside the players a listener would run instead.

Starts a private X server (Xvfb, black root) and runs, in turn, the program,
its texts-alone floor (the bare window with only the receiver's texts, as
bench/startup.py builds it) and two peers: vlc with its Qt interface and
goodvibes (an internet-radio player, GTK). Each is timed from just before its
process starts until the screen first shows a window with more than one
colour: the root window is read every few milliseconds (XGetImage through
libX11, every 50th row) and the colours other than the root's black are
counted. Every program has a home of its own, kept from run to run, and runs
once before the timed runs, so each starts with its own warm caches. The
programs take turns in every round, so a change in the machine's load touches
all of them.

Peers that are missing are installed from Debian (apt-get, as root or through
sudo). vlc refuses to run as root: when the benchmark runs as root, every
program runs as the unprivileged user `nobody`.

Prints each program's median, minimum and maximum, the ratios that the goals
name (the program at most 0.8x the fastest peer, and within 1.5x the
texts-alone floor) and the load average before and after.

    python3 bench/first_frame_peers.py [--runs N] [--build DIR]
"""
import argparse
import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from xvfb import Xvfb  # noqa: E402

WIDTH, HEIGHT = 1600, 1000
# Every ROW_STEP-th row of the screen is looked at, whole.
ROW_STEP = 50
POLL_PAUSE = 0.004
TIMEOUT = 30.0

PEERS = {
    # name: (Debian package, command)
    "vlc (Qt)": ("vlc", ["vlc", "-I", "qt", "--no-qt-privacy-ask", "--no-qt-recentplay",
                         "--no-metadata-network-access"]),
    "goodvibes": ("goodvibes", ["goodvibes"]),
}


class Screen:
    """The X server's root window, read whole through libX11."""

    ZPIXMAP = 2
    ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self.x.XDefaultRootWindow(self.display)

    def colours(self):
        """The distinct pixel values on the sampled rows, the root's black
        left out."""
        seen = set()
        for y in range(ROW_STEP // 2, HEIGHT, ROW_STEP):
            seen |= self.row(y)
        seen.discard(0)
        return seen

    def row(self, y):
        # One row a request: Xvfb copies about 7 pixels a microsecond, and a
        # whole screen at once would hold every other client up for 100 ms
        # and more.
        image = self.x.XGetImage(self.display, self.root, 0, y, WIDTH, 1, self.ALL_PLANES, self.ZPIXMAP)
        if not image:
            return set()
        # XImage: data at byte 16, bits_per_pixel at 48, and f.destroy_image,
        # the function that frees it, at 96.
        data = ctypes.c_void_p.from_address(image + 16).value
        bits = ctypes.c_int.from_address(image + 48).value
        try:
            if bits != 32:
                raise RuntimeError(f"{bits} bits per pixel: only 32 are read")
            pixels = memoryview(ctypes.string_at(data, WIDTH * 4)).cast("I")
            return {p & 0xFFFFFF for p in set(pixels)}
        finally:
            destroy = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)(
                ctypes.c_void_p.from_address(image + 96).value)
            destroy(image)

    def close(self):
        self.x.XCloseDisplay(self.display)


def ensure_installed(package, program):
    if shutil.which(program):
        return True
    as_root = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    print(f"installing {package} from Debian ...", file=sys.stderr)
    subprocess.run(as_root + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", package],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return shutil.which(program) is not None


def wait_until_blank(screen):
    deadline = time.monotonic() + 10
    while screen.colours() and time.monotonic() < deadline:
        time.sleep(0.02)


def first_frame(screen, cmd, env, user):
    """Seconds from the start of cmd until the screen shows more than one
    colour, or None."""
    wait_until_blank(screen)
    start = time.monotonic()
    proc = subprocess.Popen(user + cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        while time.monotonic() - start < TIMEOUT:
            if len(screen.colours()) > 1:
                return time.monotonic() - start
            if proc.poll() is not None:
                return None
            time.sleep(POLL_PAUSE)
        return None
    finally:
        try:
            os.killpg(proc.pid, 9)
        except ProcessLookupError:
            pass
        proc.wait()


def load_average():
    return "%.2f %.2f %.2f" % os.getloadavg()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="korvane-peers-")
    os.chmod(work, 0o755)
    user = []
    if os.geteuid() == 0:
        user = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]

    programs = {"korvane": [os.path.join(args.build, "korvane")]}
    texts_window = os.path.join(work, "texts_alone.qml")
    describe = os.path.join(args.build, "bench", "bench_text_floor_describe")
    fonts = os.path.join(ROOT, "ui", "fonts")
    if subprocess.run([describe, texts_window], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
        os.chmod(texts_window, 0o644)
        programs["texts alone"] = [os.path.join(args.build, "bench", "bench_text_floor"), texts_window,
                                   os.path.join(fonts, "JetBrainsMono-Regular.ttf"),
                                   os.path.join(fonts, "InstrumentSerif-Regular.ttf")]
    else:
        print("the texts-alone window could not be written; it is left out", file=sys.stderr)
    for name, (package, cmd) in PEERS.items():
        if ensure_installed(package, cmd[0]):
            programs[name] = cmd
        else:
            print(f"{name}: {package} could not be installed; left out", file=sys.stderr)

    print(f"load average before: {load_average()}")
    with Xvfb(WIDTH, HEIGHT) as x:
        # One session bus for all (goodvibes will not start without one), run
        # by the same user as the programs.
        bus = subprocess.run(user + ["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             capture_output=True, text=True, env=x.env())
        bus_address, bus_pid = (bus.stdout.split() + ["", ""])[:2]
        screen = Screen(x.display)
        if screen.colours():
            sys.exit("the X server's root is not plain black")
        envs = {}
        for name in programs:
            home = os.path.join(work, name.split()[0])
            os.makedirs(home, exist_ok=True)
            if user:
                subprocess.run(["chown", "-R", "nobody:nogroup", home])
            env = x.env()
            env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local"),
                       LOCALAPPDATA=home, SDL_AUDIODRIVER="dummy")
            if bus_address:
                env["DBUS_SESSION_BUS_ADDRESS"] = bus_address
            envs[name] = env
        try:
            for name, cmd in programs.items():
                first_frame(screen, cmd, envs[name], user)  # its own caches, warm
            times = {name: [] for name in programs}
            for _ in range(args.runs):
                for name, cmd in programs.items():
                    seen = first_frame(screen, cmd, envs[name], user)
                    if seen is not None:
                        times[name].append(seen)
        finally:
            screen.close()
            if bus_pid.isdigit():
                os.kill(int(bus_pid), 15)
    print(f"load average after:  {load_average()}")

    medians = {}
    for name, ts in times.items():
        if not ts:
            print(f"{name:12s} no window with more than one colour seen")
            continue
        medians[name] = statistics.median(ts) * 1000
        print(f"{name:12s} first frame: median {medians[name]:7.1f} ms "
              f"(min {min(ts) * 1000:.1f}, max {max(ts) * 1000:.1f}, {len(ts)} runs)")
    peers = [n for n in PEERS if n in medians]
    if "korvane" in medians and peers:
        fastest = min(peers, key=lambda n: medians[n])
        print(f"ratio korvane / fastest peer ({fastest}): {medians['korvane'] / medians[fastest]:.2f} "
              f"(goal <= 0.80)")
    if "korvane" in medians and "texts alone" in medians:
        print(f"ratio korvane / texts alone: {medians['korvane'] / medians['texts alone']:.2f} (goal <= 1.50)")
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
