#!/usr/bin/env python3
"""A misbehaving HTTP server on loopback for the memory benchmark: the start
page links to COUNT pages, and each of them answers with an HTML head and a
body that never ends (until the client goes away).

    bench/endless_server.py PORT COUNT

Prints "ready" once it listens.
"""
import socket
import sys
import threading

BLOCK = b"<p>" + b"x" * 65533


def serve(conn, count):
    with conn:
        request = b""
        while b"\r\n\r\n" not in request and len(request) < 65536:
            data = conn.recv(4096)
            if not data:
                return
            request += data
        path = request.split(b" ", 2)[1] if request.count(b" ") >= 2 else b"/"
        try:
            if path.startswith(b"/endless/"):
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n")
                while True:
                    conn.sendall(BLOCK)
            links = b"".join(b'<a href="/endless/%d.html">page %d</a>\n' % (i, i) for i in range(count))
            body = b"<html><title>endless</title><body>\n" + links + b"</body></html>\n"
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                         b"Content-Length: %d\r\n\r\n" % len(body) + body)
        except OSError:
            pass


def main():
    port, count = int(sys.argv[1]), int(sys.argv[2])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(64)
    print("ready", flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, count), daemon=True).start()


if __name__ == "__main__":
    main()
