#!/usr/bin/env python3
"""A small HTTP server for the playback engine's tests and benchmarks.

Listens on 127.0.0.1 on a free port, prints "PORT <n>" on its first line of
standard output and serves until it is terminated. Routes:

  /file/<name>          a file of --root; query: ct=<content type>,
                        bytes=<n> (send only the first n bytes), then
                        stall=<seconds> (hold the connection open) or close;
                        loop=1 (repeat the file without end); length=1 (send
                        Content-Length), claim=<n> (announce n bytes)
  /status/<code>        an empty answer with that status
  /redirect/<n>/<rest>  a 301 to /redirect/<n-1>/<rest>; /redirect/0/<rest>
                        is a 301 to /<rest>
  /redirect-to?location=<url>   a 301 to any location
  /echo                 the request's user agent and accept-encoding
  /gzip                 a gzip-encoded text body (when the client accepts it)
  /random?bytes=<n>&ct=<type>   n pseudo-random bytes
  /big?bytes=<n>        n bytes of a pattern, with Content-Length
  /stall-headers        accepts the request and never answers
"""

import argparse
import gzip
import http.server
import os
import random
import socketserver
import sys
import time
import urllib.parse

CONTENT_TYPES = {
    ".mp3": "audio/mpeg",
    ".aac": "audio/aacp",
    ".m4a": "audio/mp4",
    ".ogg": "application/ogg",
}

GZIP_TEXT = ("the quick brown fox jumps over the lazy dog\n" * 200).encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    root = "."

    def log_message(self, *args):
        pass

    def do_GET(self):
        try:
            self.route()
        except (BrokenPipeError, ConnectionResetError):
            pass

    def query(self):
        parsed = urllib.parse.urlsplit(self.path)
        return parsed.path, dict(urllib.parse.parse_qsl(parsed.query))

    def route(self):
        path, q = self.query()
        if path.startswith("/file/"):
            return self.serve_file(path[len("/file/"):], q)
        if path.startswith("/status/"):
            self.send_response(int(path[len("/status/"):]))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.startswith("/redirect/"):
            rest = path[len("/redirect/"):]
            count, _, target = rest.partition("/")
            n = int(count)
            location = "/redirect/%d/%s" % (n - 1, target) if n > 0 else "/" + target
            return self.redirect(location)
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
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(n))
            self.end_headers()
            block = bytes(range(256)) * 256
            while n > 0:
                part = block[: min(n, len(block))]
                self.wfile.write(part)
                n -= len(part)
            return
        if path == "/stall-headers":
            time.sleep(30)
            return
        self.send_body(b"not found", "text/plain", status=404)

    def redirect(self, location):
        self.send_response(301)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_body(self, body, content_type, status=200, extra=None, length=True):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if length:
            self.send_header("Content-Length", str(len(body)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def serve_file(self, name, q):
        full = os.path.join(self.root, os.path.basename(name))
        if not os.path.isfile(full):
            return self.send_body(b"no such file", "text/plain", status=404)
        with open(full, "rb") as f:
            data = f.read()
        ctype = q.get("ct", CONTENT_TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        limit = int(q["bytes"]) if "bytes" in q else None
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        if q.get("length") == "1":
            self.send_header("Content-Length", str(len(data) if limit is None else limit))
        elif "claim" in q:
            self.send_header("Content-Length", q["claim"])
        self.end_headers()
        if q.get("loop") == "1":
            while True:
                self.wfile.write(data)
        body = data if limit is None else data[:limit]
        self.wfile.write(body)
        self.wfile.flush()
        if "stall" in q:
            time.sleep(float(q["stall"]))


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    args = parser.parse_args()
    Handler.root = args.root
    server = Server(("127.0.0.1", 0), Handler)
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
