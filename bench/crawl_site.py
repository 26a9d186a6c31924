#!/usr/bin/env python3
"""Helpers of bench/crawl.sh.

  crawl_site.py generate DIR PAGES
      Writes a static site of PAGES pages below DIR: DIR/index.html links to
      the first page; every page is about 8 KB with 20 links to other pages
      (the next page, so that every page is reachable, and 19 spread over the
      site) and two images; every tenth page is padded to about 20 KB, above
      the crawler's inline scanning limit.

  crawl_site.py serve-slow ROOT PORT_FILE DELAY_MS
      Serves ROOT on a free port of 127.0.0.1, answering each request after
      DELAY_MS milliseconds (one thread per connection), until killed; the
      port is written to PORT_FILE once the server listens.
"""
import http.server
import os
import socketserver
import sys
import time
from functools import partial

WORDS = ("garden fern moss soil water light shade root leaf stem seed bloom "
         "path stone wall gate bench pond reed willow").split()


def page_path(i):
    return "d%03d/p%05d.html" % (i // 100, i)


def generate(root, count):
    os.makedirs(os.path.join(root, "img"), exist_ok=True)
    gif = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
           b"\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
    for k in range(10):
        with open(os.path.join(root, "img", "i%d.gif" % k), "wb") as f:
            f.write(gif)
    with open(os.path.join(root, "index.html"), "w") as f:
        f.write("<html><head><title>Bench site</title></head><body>"
                "<a href=\"%s\">start</a></body></html>\n" % page_path(0))
    for i in range(count):
        targets = [(i + 1) % count] + [(i * 7919 + k * 104729 + 13) % count for k in range(1, 20)]
        links = "".join("<li><a href=\"../%s\">Page %d about %s</a></li>\n"
                        % (page_path(t), t, WORDS[(t + k) % len(WORDS)]) for k, t in enumerate(targets))
        images = "<img src=\"../img/i%d.gif\" alt=\"picture\"><img src=\"../img/i%d.gif\">\n" % (i % 10, (i + 3) % 10)
        size = 20000 if i % 10 == 0 else 8000
        head = "<html><head><title>Page %d</title></head><body>\n<h1>Page %d</h1>\n%s<ul>\n%s</ul>\n" % (
            i, i, images, links)
        text = []
        n = len(head)
        w = i
        while n < size - 40:
            sentence = " ".join(WORDS[(w + j) % len(WORDS)] for j in range(12)) + ". "
            text.append(sentence)
            n += len(sentence)
            w += 5
        path = os.path.join(root, page_path(i))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(head + "<p>" + "".join(text) + "</p>\n</body></html>\n")


class SlowHandler(http.server.SimpleHTTPRequestHandler):
    delay = 0.2

    def send_head(self):
        time.sleep(self.delay)
        return super().send_head()

    def log_message(self, *args):
        pass


def serve_slow(root, port_file, delay_ms):
    SlowHandler.delay = delay_ms / 1000.0
    handler = partial(SlowHandler, directory=root)
    socketserver.ThreadingTCPServer.daemon_threads = True
    # Port 0: the system picks a free port, held from the bind on; it is
    # written (to a temporary name, then renamed) once the server listens.
    with socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler) as server:
        with open(port_file + ".new", "w") as f:
            f.write(str(server.server_address[1]))
        os.rename(port_file + ".new", port_file)
        server.serve_forever()


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "generate":
        generate(sys.argv[2], int(sys.argv[3]))
    elif len(sys.argv) == 5 and sys.argv[1] == "serve-slow":
        serve_slow(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    else:
        sys.exit(__doc__)
