#!/usr/bin/env python3
"""The real program as a screen reader sees it: through the AT-SPI bus.

Run inside its own session bus (dbus-run-session), with Debian's AT-SPI
client library (pyatspi), against the program in a private X server. The
program exports its window on the accessibility bus; everything below goes
through that bus or, for clicks and keys, through the X server, as a screen
reader user's tools would.

1. The three text inputs are named by their placeholders and take a value
   through the editable-text interface: the search box filters the list as
   typing does, the direct-link inputs' values are what the confirm button
   adds. Their selection is set through the text interface.
2. What is not drawn is not showing: the hidden "×" texts of the minimise
   and maximise buttons, the search clear button while the search is empty,
   the closed dialog, the horizontal scroll bar always, the vertical one
   when the list fits.
3. Playing two direct links from their view brings the recently-played
   count to 2 at once, with the selection kept: "f" then favourites the
   station just played.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
sys.path.insert(0, os.path.dirname(__file__))
from checks import Checks  # noqa: E402
from test_server import TestServer  # noqa: E402
from xvfb import Xvfb, click_close_button, wait_for_window, xdotool  # noqa: E402

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    import pyatspi
except (ImportError, ValueError) as e:
    sys.exit(f"Error: the AT-SPI client library is missing ({e}); "
             "install python3-pyatspi and gir1.2-atspi-2.0 (tools/install-deps.sh --test)")
if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
    sys.exit("Error: no session bus; run this test under dbus-run-session")

program = os.path.realpath(sys.argv[1])
checks = Checks()
check = checks.check

SEARCH_NAME = "搜索电台 / 城市 / 频段"
LINK_NAME_NAME = "名称（可留空）"
LINK_URL_NAME = "https://example.com/live.m3u8"
SUMMARY = re.compile(r"^(\d+) 个电台 · ")

# A loaded machine answers slowly: generous time-outs for every call on the
# bus (the library's default is 0.8 s) and for every wait below.
Atspi.set_timeout(20000, 60000)
WAIT = 60


class Failed(Exception):
    pass


def wait_until(what, probe, timeout=WAIT):
    """Polls probe() until it returns something true and returns it."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = probe()
            if value:
                return value
        except Exception as e:  # a node that went away mid-walk: try again
            last_error = e
        time.sleep(0.1)
    raise Failed(f"timed out after {timeout} s waiting for {what}"
                 + (f" (last error: {last_error})" if last_error else ""))


class Node:
    """One element as the bus reports it, read once."""

    def __init__(self, acc):
        self.acc = acc
        self.role = acc.getRole()
        self.name = acc.name
        self.showing = acc.getState().contains(pyatspi.STATE_SHOWING)

    def centre(self):
        e = self.acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x + e.width // 2, e.y + e.height // 2

    def text(self):
        return self.acc.queryText().getText(0, -1)

    def __repr__(self):
        return f"<{self.acc.getRoleName()} {self.name!r} {'showing' if self.showing else 'hidden'}>"


class Window:
    """The program's frame on the bus and the X server it is drawn in."""

    def __init__(self, pid, env):
        self.env = env
        self.frame = wait_until("the program's window on the accessibility bus", lambda: self._frame(pid))

    @staticmethod
    def _frame(pid):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or app.get_process_id() != pid:
                continue
            for j in range(app.childCount):
                frame = app.getChildAtIndex(j)
                if frame is not None and frame.name == "KORVANE ZR-517":
                    return frame
        return None

    def nodes(self):
        """Every element below the frame, in tree order."""
        found = []

        def walk(acc):
            for i in range(acc.childCount):
                child = acc.getChildAtIndex(i)
                if child is not None:
                    found.append(Node(child))
                    walk(child)

        walk(self.frame)
        return found

    def labels(self, name):
        return [n for n in self.nodes() if n.role == pyatspi.ROLE_LABEL and n.name == name]

    def label(self, name):
        shown = [n for n in self.labels(name) if n.showing]
        return shown[0] if shown else None

    def inputs(self):
        return [n for n in self.nodes() if n.acc.getState().contains(pyatspi.STATE_EDITABLE)]

    def input(self, name):
        return wait_until(f"a showing input named {name!r}",
                          lambda: next((n for n in self.inputs() if n.name == name and n.showing), None))

    def summary_count(self):
        for n in self.nodes():
            m = SUMMARY.match(n.name or "")
            if n.role == pyatspi.ROLE_LABEL and m:
                return int(m.group(1))
        return None

    def count_of_tab(self, label):
        """The count text shown beside a view tab's label."""
        nodes = self.nodes()
        for i, n in enumerate(nodes):
            if n.role == pyatspi.ROLE_LABEL and n.name == label:
                return nodes[i + 1].name
        return None

    def click(self, label):
        node = wait_until(f"a showing text {label!r} to click", lambda: self.label(label))
        x, y = node.centre()
        xdotool(self.env, "mousemove", str(x), str(y))
        xdotool(self.env, "click", "1")

    def key(self, name):
        xdotool(self.env, "key", name)


def showing_of(nodes, role, name=None):
    return [n.showing for n in nodes if n.role == role and (name is None or n.name == name)]


def settings_of(data):
    try:
        with open(os.path.join(data, "state.json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def run(w, data, urls):
    # Start-up done: the whole catalog listed.
    wait_until("the catalog's 664 stations", lambda: w.summary_count() == 664)

    # Names and interfaces of the inputs; the dialog's are made on opening.
    search = w.input(SEARCH_NAME)
    check(search.role == pyatspi.ROLE_TEXT, f"search box role {search.acc.getRoleName()}")

    nodes = w.nodes()
    check(showing_of(nodes, pyatspi.ROLE_LABEL, "×") == [False, False, True, False],
          f"× texts (minimise, maximise, close, search clear): {showing_of(nodes, pyatspi.ROLE_LABEL, '×')}")
    check(showing_of(nodes, pyatspi.ROLE_SCROLL_BAR) == [True, False],
          f"scroll bars (vertical, horizontal) on 664 stations: {showing_of(nodes, pyatspi.ROLE_SCROLL_BAR)}")

    # Setting the search box's text over the bus filters the list.
    search.acc.queryEditableText().setTextContents("北京")
    narrowed = wait_until("the list filtered by 北京", lambda: (c := w.summary_count()) is not None and c < 664 and c)
    check(narrowed > 0, "北京 matches some stations")
    check(search.text() == "北京", f"search text {search.text()!r}")
    check(w.label(f"{narrowed} 个电台") is not None, "the status bar counts the filtered list")
    nodes = w.nodes()
    check(showing_of(nodes, pyatspi.ROLE_LABEL, SEARCH_NAME) == [False], "placeholder hidden with a query")
    check(showing_of(nodes, pyatspi.ROLE_LABEL, "×") == [False, False, True, True],
          f"× texts with a query: {showing_of(nodes, pyatspi.ROLE_LABEL, '×')}")
    # Inserting is an edit too; a selection is not.
    search.acc.queryEditableText().insertText(0, "音乐 ", len("音乐 "))
    wait_until("the search text after an insert", lambda: search.text() == "音乐 北京")
    wait_until("the list filtered again", lambda: w.summary_count() != narrowed)
    filtered = w.summary_count()
    search.acc.queryText().setSelection(0, 1, 3)
    check(search.acc.queryText().getSelection(0) == (1, 3),
          f"search selection {search.acc.queryText().getSelection(0)}")
    check(search.text() == "音乐 北京" and w.summary_count() == filtered, "a selection is not an edit")
    search.acc.queryEditableText().setTextContents("")
    wait_until("the whole catalog again", lambda: w.summary_count() == 664)
    wait_until("the placeholder again", lambda: w.label(SEARCH_NAME))

    # Two direct links typed in over the bus and confirmed by the button.
    for name, url in zip(["测试一", "测试二"], urls):
        w.click("+ 添加直链电台")
        link_name = w.input(LINK_NAME_NAME)
        link_url = w.input(LINK_URL_NAME)
        link_name.acc.queryEditableText().setTextContents(name)
        link_url.acc.queryEditableText().setTextContents(url)
        check(link_name.text() == name and link_url.text() == url,
              f"link inputs {link_name.text()!r} {link_url.text()!r}")
        link_name.acc.queryText().setSelection(0, 0, 2)
        check(link_name.acc.queryText().getSelection(0) == (0, 2), "link name selection")
        check(w.label(LINK_NAME_NAME) is None and w.label(LINK_URL_NAME) is None,
              "link placeholders hidden once filled")
        w.click("添加并播放")
        wait_until(f"link {name} listed", lambda: w.label(name))
    saved = wait_until("both links saved", lambda: (s := settings_of(data)) and len(s["links"]) == 2 and s)
    check(saved["links"] == [{"name": "测试二", "url": urls[1]}, {"name": "测试一", "url": urls[0]}],
          f"saved links {saved['links']}")
    check(saved["recents"] == [], f"recents before playing {saved['recents']}")

    nodes = w.nodes()
    check(not any(n.showing for n in nodes if n.name in ("添加直链电台", "取消", "添加并播放")),
          "the closed dialog's texts are not showing")
    check(not any(n.showing for n in w.inputs() if n.name != SEARCH_NAME),
          "the closed dialog's inputs are not showing")
    check(showing_of(nodes, pyatspi.ROLE_SCROLL_BAR) == [False, False],
          f"scroll bars with two rows: {showing_of(nodes, pyatspi.ROLE_SCROLL_BAR)}")
    check(w.count_of_tab("最近播放") == "0", f"recents count before playing {w.count_of_tab('最近播放')!r}")

    # Played from their view, one after the other.
    for played, name in enumerate(["测试一", "测试二"], start=1):
        w.click(name)
        wait_until(f"{played} recent(s) saved", lambda: len((settings_of(data) or {}).get("recents", [])) == played)
        wait_until(f"the recents count {played}", lambda: w.count_of_tab("最近播放") == str(played))
    check(settings_of(data)["recents"] == ["link:" + urls[1], "link:" + urls[0]],
          f"recents {settings_of(data)['recents']}")

    # The selection survived the count's refresh: "f" favourites it.
    w.key("f")
    wait_until("the favourites count 1", lambda: w.count_of_tab("我的收藏") == "1")
    check(settings_of(data)["favs"] == ["link:" + urls[1]], f"favourites {settings_of(data)['favs']}")


with tempfile.TemporaryDirectory() as tmp:
    tone = os.path.join(tmp, "tone.mp3")
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                    "-ac", "2", "-ar", "44100", "-c:a", "libmp3lame", "-b:a", "128k", tone], check=True,
                   timeout=60)
    data = os.path.join(tmp, "KORVANE Native")
    os.makedirs(data)
    with TestServer(tmp) as server, Xvfb() as x:
        urls = [server.url("/file/tone.mp3?loop=1&n=1"), server.url("/file/tone.mp3?loop=1&n=2")]
        env = x.env()
        env["LOCALAPPDATA"] = tmp
        env["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")
        env["SDL_AUDIODRIVER"] = "dummy"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        output = open(os.path.join(tmp, "output.txt"), "wb")
        proc = subprocess.Popen([program], env=env, stdout=output, stderr=subprocess.STDOUT)
        try:
            wid = wait_for_window(env, "KORVANE ZR-517", timeout=WAIT, proc=proc)
            try:
                run(Window(proc.pid, env), data, urls)
            except Failed as e:
                check(False, str(e))
            except Exception as e:  # an interface the element lacks, above all
                traceback.print_exc()
                check(False, f"{type(e).__name__}: {e}")
            click_close_button(env, wid)
            status = proc.wait(timeout=WAIT)
            check(status == 0, f"exit status after close is {status}")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            output.close()
            if checks.failures:
                with open(os.path.join(tmp, "output.txt"), encoding="utf-8", errors="replace") as f:
                    print(f.read())

checks.finish()
