#!/usr/bin/env python3
"""A small HLS server for the segment-loop tests, on 127.0.0.1 only.

    hls_server.py CONFIG.json ROOT REQUEST_LOG

Prints "PORT <n>" on its first line once it listens, then serves until it is
killed. Every request's path (with its query) is appended to REQUEST_LOG, one
line each, before it is answered.

CONFIG holds routes by path:
  {"files":  {"/a.m3u8": {"file": "a.m3u8"},          # a file under ROOT
              "/gone.ts": {"status": 404},
              "/cut.ts": {"file": "tone.ts", "claim": 99999},  # then closes
              "/t.m3u8": {"text": "#EXTM3U\\n..."}},
   "live":   {"/live.m3u8": {"segment_file": "tone.ts", "window": 3,
                             "prefix": "/seg", "ext": ".ts", "target": 1}}}
Any other path names a file under ROOT, or gets a 404.
A live playlist slides by one segment on every GET: the first answer lists
prefix0..prefix{window-1}, the next prefix1..prefix{window}, and so on; every
prefixN+ext is answered with segment_file.
"""
import json
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def main():
    config_path, root, log_path = sys.argv[1:4]
    with open(config_path, encoding="utf-8") as f:
        config = json.load(f)
    files = config.get("files", {})
    live = config.get("live", {})
    lock = threading.Lock()
    live_gets = {path: 0 for path in live}
    log = open(log_path, "a", encoding="utf-8", buffering=1)

    def live_segment(path):
        for spec in live.values():
            prefix, ext = spec["prefix"], spec["ext"]
            if path.startswith(prefix) and path.endswith(ext):
                number = path[len(prefix):len(path) - len(ext)]
                if number.isdigit():
                    return spec["segment_file"]
        return None

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def answer(self, status, body=b"", content_type="application/octet-stream", claim=None):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(claim if claim else len(body)))
            self.end_headers()
            self.wfile.write(body)
            if claim:
                # Announced more than it sends: the connection breaks here.
                self.wfile.flush()
                self.close_connection = True

        def do_GET(self):
            with lock:
                log.write(self.path + "\n")
            path = self.path.split("?", 1)[0]
            if path in live:
                spec = live[path]
                with lock:
                    start = live_gets[path]
                    live_gets[path] += 1
                lines = ["#EXTM3U", "#EXT-X-VERSION:3",
                         "#EXT-X-TARGETDURATION:%s" % spec.get("target", 1),
                         "#EXT-X-MEDIA-SEQUENCE:%d" % start]
                for n in range(start, start + spec["window"]):
                    lines += ["#EXTINF:1.0,", "%s%d%s" % (spec["prefix"], n, spec["ext"])]
                body = ("\n".join(lines) + "\n").encode()
                return self.answer(200, body, "application/vnd.apple.mpegurl")
            route = files.get(path)
            if route is None:
                segment = live_segment(path)
                if segment is not None:
                    route = {"file": segment}
            if route is None:
                name = os.path.normpath(path.lstrip("/"))
                if name and not name.startswith("..") and os.path.isfile(os.path.join(root, name)):
                    route = {"file": name}
            if route is None:
                return self.answer(404, b"not found", "text/plain")
            if "status" in route:
                return self.answer(route["status"], b"", "text/plain")
            if "text" in route:
                return self.answer(200, route["text"].encode(), "application/vnd.apple.mpegurl")
            with open(os.path.join(root, route["file"]), "rb") as f:
                body = f.read()
            kind = "application/vnd.apple.mpegurl" if route["file"].endswith(".m3u8") else "video/mp2t"
            return self.answer(200, body, route.get("type", kind), route.get("claim"))

    class Server(ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            # A player that goes away mid-answer is no error of the server's.
            if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
                super().handle_error(request, client_address)

    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
