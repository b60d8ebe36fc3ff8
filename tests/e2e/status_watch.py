"""The standard output of korvane_status_watch_driver, read as it comes:
the rows' click points and the status line (every status shown, in order,
in `statuses`)."""
import queue
import threading
import time


class Driver:
    """The driver's lines, read on a thread of their own."""

    def __init__(self, proc):
        self.proc = proc
        self.lines = queue.Queue()
        self.status = None
        self.statuses = []
        self.rows = None
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\n"))
        self.lines.put(None)

    def take(self, timeout):
        """Takes what arrived within `timeout` seconds; False once the driver
        has ended."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                return True
            if line is None:
                return False
            if line.startswith("status "):
                self.status = line[len("status "):]
                self.statuses.append(self.status)
            elif line.startswith("rows "):
                self.rows = [tuple(int(v) for v in p.split(",")) for p in line.split()[1:]]
            if time.monotonic() >= deadline:
                return True

    def wait(self, what, cond, timeout):
        deadline = time.monotonic() + timeout
        while not cond():
            if time.monotonic() >= deadline or not self.take(0.05):
                raise RuntimeError(f"{what}: not within {timeout} s (status {self.status!r})")
