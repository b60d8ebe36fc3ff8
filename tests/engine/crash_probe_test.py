#!/usr/bin/env python3
"""A test program that crashes while it holds the test servers must end at
once and let go of its runner: this runs tests/engine/crash_probe.cpp the way
ctest runs a test (its standard output and error on pipes) and checks, each
within a few seconds, that it ends by its abort, that both pipes close (no
process it started holds them open), that its servers no longer answer and
that no process of it is left. This process is the subreaper of what the
probe starts, so whatever is left behind can be seen, named and ended here.

usage: crash_probe_test.py PROBE
"""

import ctypes
import os
import select
import signal
import socket
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
BOUND = 10  # seconds for each step


def describe(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return "%d (%s)" % (pid, f.read().replace(b"\0", b" ").decode(errors="replace").strip())
    except OSError:
        return str(pid)


def left_behind():
    """Processes re-parented to this one: what the probe left running."""
    me, found = os.getpid(), []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == me and fields[0] != "Z":
            found.append(int(entry))
    return found


def answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def wait_for(check, bound=BOUND):
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        if check():
            return True
        time.sleep(0.05)
    return check()


def main():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("error: cannot become a subreaper: %s" % os.strerror(ctypes.get_errno()))
        return 1
    started = time.monotonic()
    probe = subprocess.Popen([sys.argv[1]], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    failures = []
    out, err = b"", b""
    open_pipes = {probe.stdout.fileno(): "stdout", probe.stderr.fileno(): "stderr"}
    try:
        try:
            status = probe.wait(timeout=BOUND * 3)  # the servers' start included
        except subprocess.TimeoutExpired:
            failures.append("the probe did not end within %d s" % (BOUND * 3))
            probe.kill()
            status = probe.wait()
        ended = time.monotonic()
        if status != -signal.SIGABRT:
            failures.append("the probe ended with status %s, not by its abort" % status)

        # Both pipes reach their end once the last process holding them goes.
        deadline = ended + BOUND
        while open_pipes and time.monotonic() < deadline:
            ready, _, _ = select.select(list(open_pipes), [], [], 0.1)
            for fd in ready:
                chunk = os.read(fd, 65536)
                if not chunk:
                    del open_pipes[fd]
                elif open_pipes[fd] == "stdout":
                    out += chunk
                else:
                    err += chunk
        for name in open_pipes.values():
            failures.append("the probe's %s was still held open %d s after it ended" % (name, BOUND))
        closed = time.monotonic()

        ports = out.split()[1:3] if out.startswith(b"PORTS ") else []
        if len(ports) != 2:
            failures.append("the probe printed no ports: %r" % out)
        for name, port in zip(("test server", "lighttpd"), map(int, ports)):
            if port and not wait_for(lambda: not answers(port)):
                failures.append("the %s on port %d still answers %d s after the probe ended" % (name, port, BOUND))

        if not wait_for(lambda: not left_behind()):
            failures.append("left running: " + ", ".join(describe(p) for p in left_behind()))
        print("probe (servers on ports %s) ended %.2f s after its start; its pipes closed %.2f s after its end"
              % (" and ".join(p.decode() for p in ports), ended - started, closed - ended))
    finally:
        for pid in left_behind():
            os.kill(pid, signal.SIGKILL)
        wait_for(lambda: not left_behind(), 5)
        while True:  # reap what was killed
            try:
                if os.waitpid(-1, os.WNOHANG)[0] == 0:
                    break
            except ChildProcessError:
                break
    sys.stdout.write(err.decode(errors="replace"))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
