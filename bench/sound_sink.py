"""A private sound server for benchmarks that time the first audible sample.

Every player under test plays into the same PulseAudio null sink (the
program and korvane_play through SDL's pulseaudio driver, peers through their
own PulseAudio outputs), each with the buffers its own output asks for; a
recorder on the sink's monitor notes when the first sample above silence is
rendered, on the monotonic clock. What each player's stream buffers counts,
as it would on a real device. PulseAudio is installed from Debian when it is
missing (benchmarks only)."""

import array
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

RATE = 48000
CHANNELS = 2
# A sample above this counts as sound (the test signal peaks near 0.3).
LOUD = 0.01
# The recorder's fragment: the resolution of the times it notes.
RECORD_LATENCY_MS = 5


def ensure_debian(commands, packages):
    """Installs the Debian packages when one of the commands is missing."""
    if all(shutil.which(c) for c in commands):
        return True
    as_root = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(as_root + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + packages,
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return all(shutil.which(c) for c in commands)


class SoundSink:
    """with SoundSink() as sink: env = sink.env(); ...; at = sink.first_sound_after(t0, timeout)"""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="korvane-sink-")
        self.runtime = os.path.join(self.dir, "run")
        self.socket = os.path.join(self.runtime, "pulse", "native")
        self.server = self.recorder = self.thread = None
        self.lock = threading.Lock()
        self.loud_at = []  # lock: monotonic times of fragments holding sound
        self.last_at = 0.0  # lock: when the recorder last delivered
        self.kept = None  # lock: [(monotonic time of the read, samples)] while keeping

    def __enter__(self):
        if not ensure_debian(["pulseaudio", "parec", "pactl"], ["pulseaudio", "pulseaudio-utils"]):
            sys.exit("pulseaudio could not be installed")
        os.makedirs(self.runtime)
        os.chmod(self.dir, 0o755)
        os.chmod(self.runtime, 0o755)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, HOME=self.dir)
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disallow-exit", "-F", "/dev/null", "--log-target=stderr", "--log-level=error",
             "--load=module-native-protocol-unix auth-anonymous=1 socket=%s" % self.socket,
             "--load=module-null-sink sink_name=bench rate=%d channels=%d" % (RATE, CHANNELS),
             "--load=module-always-sink"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(self.socket):
                break
            time.sleep(0.02)
        os.chmod(os.path.dirname(self.socket), 0o755)
        os.chmod(self.socket, 0o777)
        self.recorder = subprocess.Popen(
            ["parec", "-d", "bench.monitor", "--raw", "--format=float32le", "--rate=%d" % RATE,
             "--channels=%d" % CHANNELS, "--latency-msec=%d" % RECORD_LATENCY_MS],
            env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self._record, daemon=True)
        self.thread.start()
        # The recorder is running once it delivers.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            with self.lock:
                if self.last_at:
                    break
            time.sleep(0.02)
        return self

    def __exit__(self, *exc):
        for proc in (self.recorder, self.server):
            if proc and proc.poll() is None:
                proc.terminate()
                proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env.update(PULSE_SERVER="unix:" + self.socket, SDL_AUDIODRIVER="pulseaudio")
        env.pop("SDL_DISKAUDIOFILE", None)
        return env

    def _record(self):
        fd = self.recorder.stdout.fileno()
        pending = b""
        while True:
            data = os.read(fd, 65536)
            now = time.monotonic()
            if not data:
                return
            data = pending + data
            usable = len(data) - len(data) % 4
            pending = data[usable:]
            samples = array.array("f", data[:usable])
            if sys.byteorder != "little":
                samples.byteswap()
            first = None
            # max and min run in C: the server threads of the benchmark
            # share this interpreter and should not wait for it.
            if samples and (max(samples) > LOUD or min(samples) < -LOUD):
                first = next(i for i, s in enumerate(samples) if s > LOUD or s < -LOUD)
            with self.lock:
                self.last_at = now
                if self.kept is not None:
                    self.kept.append((now, samples))
                if first is not None:
                    # The loud sample was rendered this long before the read.
                    after = (len(samples) - first) / CHANNELS / RATE
                    self.loud_at.append(now - after)

    def first_sound_after(self, start, timeout):
        """The monotonic time of the first loud sample rendered after `start`,
        or None when none comes within `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                later = [t for t in self.loud_at if t >= start]
            if later:
                return later[0]
            time.sleep(0.005)
        return None

    def wait_silence(self, seconds=0.3, timeout=5):
        """Waits until no sound has been rendered for `seconds`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                last = self.loud_at[-1] if self.loud_at else 0.0
                del self.loud_at[:-1]
            if time.monotonic() - last >= seconds:
                return
            time.sleep(0.05)

    def keep(self):
        """From now on keeps every sample rendered, until taken."""
        with self.lock:
            self.kept = []

    def take_kept(self):
        """(monotonic time of the first sample, interleaved samples) of what
        was rendered since keep(); keeping ends."""
        with self.lock:
            kept, self.kept = self.kept or [], None
        if not kept:
            return None, array.array("f")
        samples = array.array("f")
        for _, part in kept:
            samples.extend(part)
        first_read, first_part = kept[0]
        return first_read - len(first_part) / CHANNELS / RATE, samples

    def stream_latencies(self):
        """{application name: (buffer latency ms, sink latency ms)} of the
        streams playing now, as the server reports them."""
        out = subprocess.run(["pactl", "list", "sink-inputs"], env=self.env(), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=10).stdout.decode("utf-8", "replace")
        result = {}
        buffer_ms = sink_ms = None
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("Buffer Latency:"):
                buffer_ms = float(line.split()[2]) / 1000
            elif line.startswith("Sink Latency:"):
                sink_ms = float(line.split()[2]) / 1000
            elif line.startswith("application.name ="):
                result[line.split("=", 1)[1].strip().strip('"')] = (buffer_ms, sink_ms)
        return result
