#!/usr/bin/env python3
"""Serves the web edition as a static host does: each file's precompressed
copy (.br, else .gz) when the browser takes that encoding, with its
Content-Encoding; the service worker never from a cache.

usage: serve.py DIR [PORT]
"""
import functools
import http.server
import os
import sys

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".mjs": "text/javascript", ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".DAT": "application/octet-stream"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        self.cache_path, self.cache_sent = path, False
        accepted = self.headers.get("Accept-Encoding", "")
        for name, ext in ENCODINGS:
            if name in accepted and os.path.isfile(path + ext) and os.path.isfile(path):
                f = open(path + ext, "rb")
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", name)
                self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                self.send_header("Vary", "Accept-Encoding")
                self.cache_headers(path)
                self.end_headers()
                return f
        return super().send_head()

    def end_headers(self):
        if not getattr(self, "cache_sent", True):
            self.cache_headers(self.cache_path)
        super().end_headers()

    def cache_headers(self, path):
        self.cache_sent = True
        # The worker and the page's list are asked for each time; the rest
        # is checked against its date.
        if path.endswith(("sw.js", "index.html", "issue.json")):
            self.send_header("Cache-Control", "no-cache")
        else:
            self.send_header("Cache-Control", "public, max-age=0, must-revalidate")


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    port = int(argv[2]) if len(argv) == 3 else 8000
    handler = functools.partial(Handler, directory=argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as httpd:
        print("The issue is at http://127.0.0.1:%d/ (Ctrl+C stops the server)" % port, flush=True)
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
