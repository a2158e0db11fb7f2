#!/usr/bin/env python3
"""A loopback stand-in for every server the game talks to, for the tour.

It listens on 127.0.0.1 on a free port, writes the port to --port-file, and
answers:
  /cross/v2/ads_request/<package>/android  the cross-promotion ad list: the
                                           two exit units and the four icon
                                           units, pictures on this server
  /img/<unit>.png                          those pictures, made in memory
  anything else                            200 with a small page (the content
                                           server's reports, impressions and
                                           clicks, the brand and store pages)
Every request goes, one line each, to --log.
"""
import argparse
import http.server
import json
import os
import struct
import threading
import zlib

UNITS = {
    "exit_ads_id": (800, 450, (41, 121, 255)),
    "exit_ads_en": (800, 450, (0, 150, 136)),
    "icon_ads1": (96, 96, (255, 87, 34)),
    "icon_ads2": (96, 96, (139, 195, 74)),
    "icon_ads3": (96, 96, (255, 193, 7)),
    "icon_ads4": (96, 96, (156, 39, 176)),
}


def png(w, h, rgb):
    """A w x h picture: the colour with a lighter frame, so it reads as a card."""
    light = tuple(min(255, c + 90) for c in rgb)
    edge = max(2, min(w, h) // 16)
    edge_row = b"\x00" + (bytes(light) + b"\xff") * w
    mid_row = (b"\x00" + (bytes(light) + b"\xff") * edge + (bytes(rgb) + b"\xff") * (w - 2 * edge) +
               (bytes(light) + b"\xff") * edge)
    rows = [edge_row if y < edge or y >= h - edge else mid_row for y in range(h)]
    raw = b"".join(rows)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port-file", required=True)
    p.add_argument("--log", required=True)
    a = p.parse_args()
    pictures = {unit + ".png": png(w, h, rgb) for unit, (w, h, rgb) in UNITS.items()}
    log = open(a.log, "a", buffering=1)
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, *args):
            pass

        def answer(self, status, body, kind):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

        def do_GET(self):
            with lock:
                log.write(self.path + "\n")
            path = self.path.split("?", 1)[0]
            if path.startswith("/cross/v2/ads_request/"):
                return self.answer(200, self.server.ads, "application/json")
            if path.startswith("/img/"):
                body = pictures.get(os.path.basename(path))
                if body is not None:
                    return self.answer(200, body, "image/png")
                return self.answer(404, b"not here\n", "text/plain")
            self.answer(200, b"<html><body>tour page</body></html>\n", "text/html")

        do_HEAD = do_GET

        def do_POST(self):
            n = int(self.headers.get("Content-Length") or 0)
            if n:
                self.rfile.read(n)
            self.do_GET()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    port = server.server_address[1]
    base = "http://127.0.0.1:%d" % port
    server.ads = json.dumps({"ads": [{"id_unit": 11 + i, "name_unit": u, "url_image": base + "/img/" + u + ".png"}
                                     for i, u in enumerate(UNITS)]}).encode()
    tmp = a.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.replace(tmp, a.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
