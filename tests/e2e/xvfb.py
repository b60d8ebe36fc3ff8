"""A private Xvfb server for end-to-end tests."""
import os
import subprocess
import time


class Xvfb:
    def __init__(self, width=1600, height=1000):
        self.size = f"{width}x{height}x24"
        self.proc = None
        self.display = None

    def __enter__(self):
        r, w = os.pipe()
        # Killed by the kernel should the test itself be killed (a time-out).
        # -noreset: by default the server starts itself afresh whenever its
        # last client leaves, and a program that connects during that reset
        # (the next start of a test that starts the program several times, or
        # one that comes just as xdotool left) is refused and ends at once.
        self.proc = subprocess.Popen(
            ["setpriv", "--pdeathsig", "KILL", "--",
             "Xvfb", "-displayfd", str(w), "-screen", "0", self.size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env["DISPLAY"] = self.display
        env.pop("QT_QPA_PLATFORM", None)
        env["QT_QUICK_BACKEND"] = "software"
        return env


def xdotool(env, *args, timeout=20):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                          timeout=timeout)


def wait_for_window(env, title, timeout=30, proc=None):
    """The id of the shown window titled `title`. With `proc`, the program
    that is to show it: should it end first, that is said at once, with its
    exit status, instead of waiting out the time-out."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        r = xdotool(env, "search", "--onlyvisible", "--name", title)
        ids = r.stdout.split()
        if ids:
            return ids[0]
        if proc is not None and proc.poll() is not None:
            raise RuntimeError(f"the program ended with exit status {proc.returncode} "
                               f"before a window titled {title!r} showed")
        time.sleep(0.1)
    raise RuntimeError(f"no window titled {title!r} within {timeout} s")


def window_origin(env, wid):
    r = xdotool(env, "getwindowgeometry", "--shell", wid)
    vals = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
    return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])


def click_at(env, wid, x, y, scale=1.0):
    """Clicks the point (x, y) of the 1400 x 900 window content, drawn at
    `scale` (screen pixels per content pixel), the way a user would: move
    there, then click."""
    left, top, _, _ = window_origin(env, wid)
    xdotool(env, "mousemove", str(left + round(x * scale)), str(top + round(y * scale)))
    time.sleep(0.2)
    xdotool(env, "click", "1")


def click_close_button(env, wid, scale=1.0):
    """Clicks the title bar's close button (32 x 22 at (1351, 16) inside the
    window content) where it is drawn."""
    click_at(env, wid, 1367, 27, scale)
