#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The tests' own WHOIS server on 127.0.0.1: answers every request line with a fixed text that
repeats the request, then closes. Writes its port to PORT_FILE and serves until killed."""
import socketserver
import sys


class Answer(socketserver.StreamRequestHandler):
    def handle(self):
        request = self.rfile.readline()
        self.wfile.write(b"Test WHOIS server\r\nQuery: " + request + b"Domain not found.\r\n")


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


with Server(("127.0.0.1", 0), Answer) as server:
    with open(sys.argv[1], "w") as port_file:
        port_file.write(str(server.server_address[1]))
    server.serve_forever()
