#!/usr/bin/env python3
"""The HTTP server of the tests and benchmarks, on 127.0.0.1 only.

As a program:

    test_server.py [--root DIR] [--config CONFIG.json] [--log REQUEST_LOG] [--parent PID]
                   [--tls CERT KEY | --proxy]

prints "PORT <n>" on its first line once it listens on a free port, then
serves until it is terminated, or until process PID (the test that started
it) is no longer its parent. With --tls it serves HTTPS with that certificate
and private key (PEM files). With --proxy it serves no routes but is an HTTP
proxy to 127.0.0.1 alone, as a listener's proxy is: it tunnels CONNECT
127.0.0.1:<port> (recorded as "CONNECT 127.0.0.1:<port>") and forwards a GET
of an absolute http URL (recorded as that URL); any other host gets a 403,
an address where nothing listens a 502. From Python, TestServer(root,
config) serves the same routes from a thread of the calling process (a
context manager).
Every request's path (with its query) is recorded before it is answered: in
REQUEST_LOG, one line each, and in TestServer.requests.

Routes, the first that applies:

  CONFIG "files", by path:
      {"/a.m3u8": {"file": "a.m3u8"},          a file under ROOT
       "/gone.ts": {"status": 404},            an empty answer with that status
       "/no.ts": {"status": 403, "delay": 0.15},   ... that many seconds late
       "/t.m3u8": {"text": "#EXTM3U\\n..."},   a playlist text
       "/cut.ts": {"file": "tone.ts", "claim": 99999},   announces more, then closes
       "/slow.ts": {"file": "tone.ts", "trickle": 0.5},  one byte per 0.5 s
       "/old.m3u8": {"redirect": "/new/a.m3u8"}}     a 301 to that location
      "type" sets the content type of a file route. A file route answers a
      Range request ("bytes=first-last") with 206 and those bytes, unless
      "ranges": false (then the whole file, 200).
  CONFIG "live", playlists that move on every GET:
      {"/live.m3u8": {"segment_file": "tone.ts", "window": 3, "prefix": "/seg",
                      "ext": ".ts", "target": 1}}
      The first answer lists prefix0..prefix{window-1}, the next
      prefix1..prefix{window}, and so on (a sliding window, with its media
      sequence number). With "event": true the list grows instead: prefix0
      ..prefix{window-1}, then one more on every GET, media sequence 0, up to
      "limit" segments when given. "sequence": false leaves the media
      sequence tag out; "first_sequence": n numbers the first segment n
      instead of its index; "duration" is every segment's #EXTINF (1.0). "missing": [1, 2] answers those GETs (counted
      from 0) with a 404 instead, "missing_from": n every GET from the n-th;
      the list moves on all the same. Every prefixN+ext is answered with
      segment_file, or with "segment_files": [names] by the segment's number
      modulo their count (segments of one stream with running timestamps);
      with "base": "/dir/" the playlist lists the names
      relative (prefixN+ext) and they are served under /dir/. "maps":
      [uris] puts an #EXT-X-MAP with the n-th URI before the segments of the
      n-th GET (the last one for every later GET).
  /file/<name>          a file of ROOT; query: ct=<content type>,
                        bytes=<n> (send only the first n bytes), then
                        stall=<seconds> (hold the connection open) or close;
                        trickle=<seconds> (the rest one byte at a time);
                        loop=1 (repeat the file without end, at rate=<bytes
                        per second> when given); length=1 (send
                        Content-Length), claim=<n> (announce n bytes);
                        skip=<n> (start at byte n, as a server that a
                        listener joins mid-stream); then=zeros or
                        then=noise (after the body, zero bytes or
                        pseudo-random bytes without end); pace=<bytes/s>
                        (after the first burst=<n> bytes, 64 KiB by
                        default, send at that rate, in parts of part=<n>
                        bytes, 4096 by default; with loop=1 a live
                        stream); chunked=1 (chunked transfer coding) and
                        badchunk=1 (then a chunk-size line that is no number)
  /icy?status=<line>&file=<name>   that status line (such as "ICY 200 OK")
                        instead of an HTTP one, a content type, then the
                        file without end
  /big-header?bytes=<n>&lines=<k>  a 200 whose header carries n bytes in
                        k fields (1 by default), then a short body
  /status/<code>        an empty answer with that status
  /redirect/<n>/<rest>  a 301 to /redirect/<n-1>/<rest>; /redirect/0/<rest>
                        is a 301 to /<rest>
  /redirect-to?location=<url>   a 301 to any location
  /echo                 the request's user agent and accept-encoding
  /gzip                 a gzip-encoded text body (when the client accepts it)
  /random?bytes=<n>&ct=<type>   n pseudo-random bytes
  /big?bytes=<n>        n bytes of a pattern, with Content-Length
  /stall-headers?seconds=<s>    accepts the request and answers nothing (30 s)
  /trickle-headers?interval=<s> a status line, then header lines of 4 bytes
                        sent one byte every interval (1 s), without end
  any other path        a file under ROOT by that path, else a 404

  CONFIG "link": {"latency": 0.3, "rate": 12000} makes every answer a slow
  link's: it starts `latency` seconds after its request arrives, and each
  answer goes out at `rate` bytes a second (either may be left out).
"""

import argparse
import gzip
import http.server
import json
import os
import random
import selectors
import socket
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse

CONTENT_TYPES = {
    ".mp3": "audio/mpeg",
    ".aac": "audio/aacp",
    ".m4a": "audio/mp4",
    ".ogg": "application/ogg",
    ".ts": "video/mp2t",
    ".m3u8": "application/vnd.apple.mpegurl",
}
PLAYLIST_TYPE = "application/vnd.apple.mpegurl"
GZIP_TEXT = ("the quick brown fox jumps over the lazy dog\n" * 200).encode()


class Routes:
    """What the server answers with, shared by its request threads."""

    def __init__(self, root, config, log_path):
        self.root = root
        self.files = config.get("files", {})
        self.live = config.get("live", {})
        self.link = config.get("link", {})
        self.lock = threading.Lock()
        self.live_gets = {path: 0 for path in self.live}  # lock
        self.requests = []  # lock
        self.log = open(log_path, "a", encoding="utf-8", buffering=1) if log_path else None

    def record(self, path):
        with self.lock:
            self.requests.append(path)
            if self.log:
                self.log.write(path + "\n")

    def next_live_get(self, path):
        with self.lock:
            count = self.live_gets[path]
            self.live_gets[path] += 1
            return count

    def live_segment(self, path):
        for moving in self.live.values():
            prefix, ext = moving.get("base", "") + moving["prefix"], moving["ext"]
            number = path[len(prefix):len(path) - len(ext)]
            if path.startswith(prefix) and path.endswith(ext) and number.isdigit():
                files = moving.get("segment_files")
                return files[int(number) % len(files)] if files else moving["segment_file"]
        return None


class PacedWriter:
    """A connection's writes at `rate` bytes a second, counted from the start
    of each answer (begin())."""

    def __init__(self, raw, rate):
        self.raw, self.rate = raw, rate
        self.start, self.sent = time.monotonic(), 0

    def begin(self):
        self.start, self.sent = time.monotonic(), 0

    def write(self, data):
        view = memoryview(data)
        for at in range(0, len(view), 1024):
            part = view[at:at + 1024]
            self.raw.write(part)
            self.sent += len(part)
            ahead = self.start + self.sent / self.rate - time.monotonic()
            if ahead > 0:
                time.sleep(ahead)
        return len(view)

    def flush(self):
        self.raw.flush()

    def __getattr__(self, name):
        return getattr(self.raw, name)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # A header and its body go out as separate writes; with Nagle's algorithm
    # on, a body on a kept-alive connection waits for the client's delayed
    # acknowledgement of the header (about 40 ms), which web servers avoid.
    disable_nagle_algorithm = True
    routes = None  # set on the subclass made for each server

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        if self.routes.link.get("rate"):
            self.wfile = PacedWriter(self.wfile, float(self.routes.link["rate"]))

    def do_GET(self):
        self.routes.record(self.path)
        if self.routes.link.get("latency"):
            time.sleep(float(self.routes.link["latency"]))
        if isinstance(self.wfile, PacedWriter):
            self.wfile.begin()
        try:
            self.route()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    # --- answers

    def head(self, status, content_type, length=None, extra=None):
        """Status and header; without a length the body ends with the connection
        (a length of 0 with a Transfer-Encoding in `extra` sends neither)."""
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if length == 0 and extra and "Transfer-Encoding" in extra:
            pass
        elif length is not None:
            self.send_header("Content-Length", str(length))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()

    def send_body(self, body, content_type, status=200, extra=None, length=True):
        self.head(status, content_type, len(body) if length else None, extra)
        self.wfile.write(body)

    def trickle(self, body, interval):
        for i in range(len(body)):
            self.wfile.write(body[i:i + 1])
            self.wfile.flush()
            time.sleep(interval)

    def redirect(self, location):
        self.send_response(301)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    # --- routes

    def route(self):
        parsed = urllib.parse.urlsplit(self.path)
        path, q = parsed.path, dict(urllib.parse.parse_qsl(parsed.query))
        routes = self.routes
        if path in routes.live:
            return self.live_playlist(path, routes.live[path])
        route = routes.files.get(path)
        if route is None:
            segment = routes.live_segment(path)
            if segment is not None:
                route = {"file": segment}
        if route is not None:
            return self.configured(route)
        if path.startswith("/file/"):
            return self.serve_file(path[len("/file/"):], q)
        if path.startswith("/status/"):
            return self.send_body(b"", "text/plain", status=int(path[len("/status/"):]))
        if path.startswith("/redirect/"):
            count, _, target = path[len("/redirect/"):].partition("/")
            n = int(count)
            return self.redirect("/redirect/%d/%s" % (n - 1, target) if n > 0 else "/" + target)
        if path == "/redirect-to":
            return self.redirect(q["location"])
        if path == "/echo":
            body = ("ua=%s\naccept-encoding=%s\n" % (
                self.headers.get("User-Agent", ""), self.headers.get("Accept-Encoding", ""))).encode()
            return self.send_body(body, "text/plain")
        if path == "/gzip":
            if "gzip" not in self.headers.get("Accept-Encoding", ""):
                return self.send_body(b"gzip not accepted", "text/plain", status=406)
            return self.send_body(gzip.compress(GZIP_TEXT), "text/plain", extra={"Content-Encoding": "gzip"})
        if path == "/random":
            rng = random.Random(int(q.get("seed", "7")))
            body = bytes(rng.getrandbits(8) for _ in range(int(q.get("bytes", "65536"))))
            return self.send_body(body, q.get("ct", "application/octet-stream"), length=False)
        if path == "/big":
            n = int(q["bytes"])
            self.head(200, "application/octet-stream", n)
            block = bytes(range(256)) * 256
            while n > 0:
                part = block[: min(n, len(block))]
                self.wfile.write(part)
                n -= len(part)
            return
        if path == "/icy":
            return self.icy(q)
        if path == "/big-header":
            return self.big_header(int(q["bytes"]), int(q.get("lines", "1")))
        if path == "/stall-headers":
            time.sleep(float(q.get("seconds", "30")))
            self.close_connection = True
            return
        if path == "/trickle-headers":
            self.wfile.write(b"HTTP/1.1 200 OK\r\n")
            self.wfile.flush()
            self.close_connection = True
            while True:
                self.trickle(b"a:b\n", float(q.get("interval", "1")))
        name = os.path.normpath(path.lstrip("/"))
        if name and not name.startswith("..") and os.path.isfile(os.path.join(routes.root, name)):
            return self.configured({"file": name})
        self.send_body(b"not found", "text/plain", status=404)

    def live_playlist(self, path, moving):
        count = self.routes.next_live_get(path)
        if count in moving.get("missing", []) or count >= moving.get("missing_from", count + 1):
            return self.send_body(b"", "text/plain", status=404)
        window = moving["window"]
        if moving.get("event"):
            start, end = 0, window + count
            if "limit" in moving:
                end = min(end, moving["limit"])
        else:
            start, end = count, count + window
        lines = ["#EXTM3U", "#EXT-X-VERSION:3", "#EXT-X-TARGETDURATION:%s" % moving.get("target", 1)]
        if moving.get("event"):
            lines.append("#EXT-X-PLAYLIST-TYPE:EVENT")
        if moving.get("sequence", True):
            lines.append("#EXT-X-MEDIA-SEQUENCE:%d" % (moving.get("first_sequence", 0) + start))
        if moving.get("maps"):
            lines.append('#EXT-X-MAP:URI="%s"' % moving["maps"][min(count, len(moving["maps"]) - 1)])
        for n in range(start, end):
            lines += ["#EXTINF:%s," % moving.get("duration", "1.0"), "%s%d%s" % (moving["prefix"], n, moving["ext"])]
        self.send_body(("\n".join(lines) + "\n").encode(), PLAYLIST_TYPE)

    def configured(self, route):
        if "delay" in route:
            time.sleep(float(route["delay"]))
        if "status" in route:
            return self.send_body(b"", "text/plain", status=route["status"])
        if "text" in route:
            return self.send_body(route["text"].encode(), PLAYLIST_TYPE)
        if "redirect" in route:
            return self.redirect(route["redirect"])
        name = route["file"]
        with open(os.path.join(self.routes.root, name), "rb") as f:
            body = f.read()
        kind = route.get("type", CONTENT_TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        if "trickle" in route:
            self.head(200, kind, len(body))
            return self.trickle(body, float(route["trickle"]))
        wanted = self.byte_range(len(body)) if route.get("ranges", True) else None
        if wanted is not None:
            first, last = wanted
            return self.send_body(body[first:last + 1], kind, status=206,
                                  extra={"Content-Range": "bytes %d-%d/%d" % (first, last, len(body))})
        if "claim" in route:
            # Announces more than it sends: the connection breaks here.
            self.head(200, kind, route["claim"])
            self.wfile.write(body)
            self.wfile.flush()
            self.close_connection = True
            return
        self.send_body(body, kind)

    def byte_range(self, size):
        """The first and last byte of a single "bytes=first-[last]" Range
        header within a body of `size` bytes; None for no header, another
        form, or one that does not fit (the whole body is sent then)."""
        first, _, last = self.headers.get("Range", "").partition("=")[2].partition("-")
        if not self.headers.get("Range", "").startswith("bytes=") or not first.isdigit():
            return None
        if last and not last.isdigit():
            return None
        first, last = int(first), min(int(last) if last else size - 1, size - 1)
        return (first, last) if first <= last else None

    def icy(self, q):
        """A non-HTTP status line, as some streaming servers send."""
        full = os.path.join(self.routes.root, os.path.basename(q["file"]))
        with open(full, "rb") as f:
            data = f.read()
        self.close_connection = True
        self.wfile.write(("%s\r\ncontent-type: %s\r\nicy-name: test\r\n\r\n" % (
            q["status"], CONTENT_TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))).encode())
        while True:
            self.wfile.write(data)

    def big_header(self, size, lines):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", "2")
        self.close_connection = True
        per_line = max(1, size // lines)
        for i in range(lines):
            self.send_header("X-Filler-%d" % i, "a" * per_line)
            if i % 64 == 63:
                self.wfile.write(b"".join(self._headers_buffer))
                self._headers_buffer = []
        self.end_headers()
        self.wfile.write(b"ok")

    def serve_file(self, name, q):
        full = os.path.join(self.routes.root, os.path.basename(name))
        if not os.path.isfile(full):
            return self.send_body(b"no such file", "text/plain", status=404)
        with open(full, "rb") as f:
            data = f.read()
        ctype = q.get("ct", CONTENT_TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        data = data[int(q.get("skip", "0")):]
        limit = int(q["bytes"]) if "bytes" in q else None
        length = None
        if q.get("length") == "1":
            length = len(data) if limit is None else limit
        elif "claim" in q:
            length = int(q["claim"])
        chunked = q.get("chunked") == "1"
        if chunked:
            self.head(200, ctype, extra={"Transfer-Encoding": "chunked"}, length=0)
            self.close_connection = True
        else:
            self.head(200, ctype, length)
        if length is not None:
            self.close_connection = True  # a cut or stalled body ends the connection
        if chunked:
            write = lambda part: self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part)) if part else None
        else:
            write = self.wfile.write
        if "pace" in q:
            return self.paced(data, write, int(q.get("burst", "65536")), float(q["pace"]), q.get("loop") == "1",
                              int(q.get("part", "4096")))
        if q.get("loop") == "1":
            rate = float(q.get("rate", "0"))
            while True:
                if not rate:
                    write(data)
                    continue
                for at in range(0, len(data), 1024):
                    write(data[at:at + 1024])
                    self.wfile.flush()
                    time.sleep(1024 / rate)
        body = data if limit is None else data[:limit]
        write(body)
        self.wfile.flush()
        if q.get("badchunk") == "1":
            self.wfile.write(b"zz\r\n")
            self.wfile.flush()
            time.sleep(1)
            return
        if "then" in q:
            rng = random.Random(7)
            while True:
                if q["then"] == "zeros":
                    write(bytes(65536))
                else:
                    write(bytes(rng.getrandbits(8) for _ in range(65536)))
        if "trickle" in q:
            self.trickle(data[len(body):], float(q["trickle"]))
        if "stall" in q:
            time.sleep(float(q["stall"]))

    def paced(self, data, write, burst, rate, loop, part_size=4096):
        """The first `burst` bytes at once, the rest at `rate` bytes a second
        in parts of `part_size` bytes."""
        sent, pos, burst_done = 0, 0, None
        while True:
            if pos >= len(data):
                if not loop:
                    return
                pos = 0
            part = data[pos:pos + part_size]
            pos += len(part)
            write(part)
            sent += len(part)
            if sent < burst:
                continue
            self.wfile.flush()
            if burst_done is None:
                burst_done = time.monotonic()
            ahead = burst_done + (sent - burst) / rate - time.monotonic()
            if ahead > 0:
                time.sleep(ahead)


class ProxyHandler(http.server.BaseHTTPRequestHandler):
    """An HTTP proxy in front of servers on 127.0.0.1: CONNECT opens a tunnel
    (the proxy answers with its own status line and header, then passes the
    bytes both ways), a GET of an absolute http URL is sent on and its answer
    passed back, one request a connection."""

    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True
    routes = None

    def log_message(self, *args):
        pass

    def refuse(self, status):
        self.send_response(status)
        self.send_header("Content-Length", "0")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

    @staticmethod
    def loopback_port(host, port):
        """The port of a 127.0.0.1 address, else None."""
        return int(port) if host == "127.0.0.1" and port.isdigit() else None

    def do_CONNECT(self):
        self.routes.record("CONNECT " + self.path)
        self.close_connection = True
        host, _, port = self.path.rpartition(":")
        port = self.loopback_port(host, port)
        if port is None:
            return self.refuse(403)
        try:
            upstream = socket.create_connection(("127.0.0.1", port), timeout=10)
        except OSError:
            return self.refuse(502)
        # A proxy's own reply, with header fields of its own as proxies send.
        self.send_response(200, "Connection established")
        self.send_header("Proxy-Agent", "korvane-test-proxy")
        self.end_headers()
        self.wfile.flush()
        with upstream:
            self.pipe(self.connection, upstream)

    def do_GET(self):
        self.routes.record(self.path)
        self.close_connection = True
        target = urllib.parse.urlsplit(self.path)
        port = self.loopback_port(target.hostname or "", str(target.port or 80)) if target.scheme == "http" else None
        if port is None:
            return self.refuse(403)
        lines = ["GET %s HTTP/1.1" % urllib.parse.urlunsplit(("", "", target.path or "/", target.query, ""))]
        for name, value in self.headers.items():
            if name.lower() not in ("connection", "proxy-connection", "keep-alive"):
                lines.append("%s: %s" % (name, value))
        lines.append("Connection: close")
        try:
            upstream = socket.create_connection(("127.0.0.1", port), timeout=10)
        except OSError:
            return self.refuse(502)
        with upstream:
            upstream.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))
            # The answer's header with the connection closed after it, then
            # the rest as it comes.
            head = b""
            while b"\r\n\r\n" not in head:
                got = upstream.recv(65536)
                if not got:
                    return
                head += got
            head, _, rest = head.partition(b"\r\n\r\n")
            kept = [line for line in head.split(b"\r\n")
                    if line.split(b":")[0].strip().lower() not in (b"connection", b"keep-alive")]
            self.wfile.write(b"\r\n".join(kept + [b"Connection: close"]) + b"\r\n\r\n" + rest)
            self.wfile.flush()
            self.pipe(None, upstream)

    def pipe(self, client, upstream):
        """Passes upstream's bytes to the client (and, given the client's
        socket, the client's to upstream) until either side closes."""
        upstream.settimeout(None)
        with selectors.DefaultSelector() as sel:
            sel.register(upstream, selectors.EVENT_READ, self.connection)
            if client is not None:
                sel.register(client, selectors.EVENT_READ, upstream)
            while True:
                for key, _ in sel.select():
                    try:
                        data = key.fileobj.recv(65536)
                        if not data:
                            return
                        key.data.sendall(data)
                    except OSError:
                        return


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    tls = None  # an ssl.SSLContext for HTTPS

    def get_request(self):
        sock, address = super().get_request()
        if self.tls is not None:
            # The handshake happens in the request's own thread, on its
            # first read: a client that never speaks holds up no other.
            sock = self.tls.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        # A player that goes away mid-answer is no error of the server's,
        # nor is one that refuses the certificate.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError, ssl.SSLError)):
            super().handle_error(request, client_address)


def make_server(root, config=None, log_path=None, tls=None, proxy=False):
    routes = Routes(root, config or {}, log_path)
    handler = type("BoundHandler", (ProxyHandler if proxy else Handler,), {"routes": routes})
    server = Server(("127.0.0.1", 0), handler)
    if tls:
        server.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        server.tls.load_cert_chain(*tls)
    return server, routes


class TestServer:
    """The server in a thread of this process, on a free port."""

    def __init__(self, root=".", config=None):
        self.httpd, self.routes = make_server(root, config)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, kwargs={"poll_interval": 0.2},
                                       daemon=True)

    @property
    def requests(self):
        with self.routes.lock:
            return list(self.routes.requests)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)


def exit_with_parent(parent):
    """Ends this process within a moment of `parent` going away (a test that
    crashed, or was killed), from a thread of its own, whatever the request
    threads are doing."""
    def watch():
        while os.getppid() == parent:
            time.sleep(0.2)
        os._exit(0)
    threading.Thread(target=watch, daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--config")
    parser.add_argument("--log")
    parser.add_argument("--parent", type=int)
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    mode.add_argument("--proxy", action="store_true")
    args = parser.parse_args()
    if args.parent is not None:
        exit_with_parent(args.parent)
    config = {}
    if args.config:
        with open(args.config, encoding="utf-8") as f:
            config = json.load(f)
    server, _ = make_server(args.root, config, args.log, args.tls, args.proxy)
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
