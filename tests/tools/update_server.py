#!/usr/bin/env python3
"""A local update server for the update check's tests, on 127.0.0.1 at a free port.

    update_server.py ROUTES.json LOG [CERT KEY]

With CERT and KEY it speaks HTTPS, else plain HTTP. It prints its port on the first line
of its output and then appends the path of every request it gets to LOG, one a line,
and the path followed by " sent" once a reply has gone out whole.

ROUTES maps a request path to what the server does:
    status    the status code (200)
    body      the reply's text; "{origin}" becomes this server's "https://127.0.0.1:PORT"
    location  a Location header (redirects); "{origin}" as in body
    delay     seconds to wait before replying
    pad       bytes of spaces added after the body (an oversized reply)
    unsized   true: no Content-Length, the end of the reply is the end of the connection
    trickle   bytes a second at which the body is sent
"""

import http.server
import json
import ssl
import sys
import threading
import time


def main():
    routes_path, log_path = sys.argv[1], sys.argv[2]
    certificate = sys.argv[3:5]
    with open(routes_path, encoding="utf-8") as routes_file:
        routes = json.load(routes_file)
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            with log_lock, open(log_path, "a", encoding="utf-8") as log:
                log.write(self.path + "\n")

            route = routes.get(self.path, {"status": 404, "body": "not here"})
            origin = ("https" if certificate else "http") + "://127.0.0.1:%d" % self.server.server_address[1]
            body = route.get("body", "").replace("{origin}", origin).encode("utf-8") + b" " * route.get("pad", 0)

            try:
                time.sleep(route.get("delay", 0))
                self.send_response(route.get("status", 200))
                if "location" in route:
                    self.send_header("Location", route["location"].replace("{origin}", origin))
                if not route.get("unsized"):
                    self.send_header("Content-Length", str(len(body)))
                self.end_headers()

                rate = route.get("trickle")
                if rate:
                    for byte in body:
                        self.wfile.write(bytes([byte]))
                        self.wfile.flush()
                        time.sleep(1.0 / rate)
                else:
                    self.wfile.write(body)
                self.wfile.flush()
                with log_lock, open(log_path, "a", encoding="utf-8") as log:
                    log.write(self.path + " sent\n")
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass   # the client gave up, as some tests want it to

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True

    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate[0], certificate[1])
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)

    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
