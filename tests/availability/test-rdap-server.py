#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The tests' own RDAP server on 127.0.0.1, plain HTTP: 404 for domains whose name starts with
"free", a domain object for every other. Writes its port to PORT_FILE and serves until killed."""
import http.server
import json
import sys


class Answer(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        domain = self.path.rsplit("/", 1)[-1]
        if domain.startswith("free"):
            status, body = 404, b""
        else:
            status = 200
            body = json.dumps({"objectClassName": "domain", "ldhName": domain.upper()}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/rdap+json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


with http.server.ThreadingHTTPServer(("127.0.0.1", 0), Answer) as server:
    with open(sys.argv[1], "w") as port_file:
        port_file.write(str(server.server_address[1]))
    server.serve_forever()
