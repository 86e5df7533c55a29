#!/usr/bin/env python3
"""A small HTTPS server that plays the update server in tests.

It serves the routes of a JSON file, read again for every request, so that a
test can change what is served while the server runs:

    {"/path": {"status": 200, "file": "FILE" | "body": "TEXT",
               "headers": {"Name": "value"}, "stall": false}}

A path without a route answers 404. A stalled route sends its head and the
first kilobyte of its body, then nothing more until the server ends. Each
connection and each request is appended to the log file as one JSON line
(a connection, or the request's path and headers). The
server also serves the same routes over plain HTTP on a second port, so that a
test can show that a client never goes there. Both ports are written to the
port file once the server listens; it runs until it is killed.
"""

import argparse
import http.server
import json
import os
import ssl
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def do_GET(self):
            log({"path": self.path, "tls": self.server.tls,
                 "headers": dict(self.headers.items())})
            with open(args.routes, encoding="utf-8") as routes_file:
                routes = json.load(routes_file)
            route = routes.get(self.path)
            if route is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if "file" in route:
                with open(route["file"], "rb") as body_file:
                    body = body_file.read()
            else:
                body = route.get("body", "").encode("utf-8")
            self.send_response(route.get("status", 200))
            for name, value in route.get("headers", {}).items():
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if route.get("stall"):
                self.wfile.write(body[:1024])
                self.wfile.flush()
                while True:
                    time.sleep(0.1)
            # Large bodies go out in large writes, so the server is not the
            # slowest part of a benchmark.
            view = memoryview(body)
            for start in range(0, len(view), 1 << 20):
                self.wfile.write(view[start:start + (1 << 20)])

    def log(entry):
        with log_lock, open(args.log, "a", encoding="utf-8") as log_file:
            log_file.write(json.dumps(entry) + "\n")

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def get_request(self):
            # Every connection is logged before its handshake, so that a test
            # sees a client that the handshake then turns away.
            connection, address = self.socket.accept()
            log({"connection": True, "tls": self.tls})
            if self.tls:
                connection = context.wrap_socket(connection, server_side=True)
            return connection, address

    def serve(tls):
        server = Server(("127.0.0.1", 0), Handler)
        server.tls = tls
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server.server_address[1]

    secure_port = serve(True)
    plain_port = serve(False)
    temporary = args.port_file + ".tmp"
    with open(temporary, "w", encoding="utf-8") as ports:
        ports.write(f"{secure_port} {plain_port}\n")
    os.rename(temporary, args.port_file)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
