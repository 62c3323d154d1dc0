#!/usr/bin/env python3
"""A web feature server of fixture files for the connection tests.

Usage: wfs_fixture_server.py FOLDER PORT_FILE

Listens on a free port of 127.0.0.1 only and writes that port to PORT_FILE
(through a temporary file, so a reader never sees half of it). Each GET is
answered with FOLDER/<request>.xml, <request> being the lower-case value of
the query's REQUEST parameter (getcapabilities, describefeaturetype,
getfeature); a request without a fixture gets 404. Every request line is
appended to FOLDER/requests.log. Runs until it is terminated.
"""
import http.server
import os
import sys
import urllib.parse


def main():
    folder, port_file = sys.argv[1], sys.argv[2]

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            query = urllib.parse.urlparse(self.path).query
            params = {k.lower(): v for k, v in urllib.parse.parse_qsl(query)}
            request = params.get("request", "").lower()
            with open(os.path.join(folder, "requests.log"), "a") as log:
                log.write(self.path + "\n")
            name = os.path.join(folder, request + ".xml")
            if not request.isalpha() or not os.path.isfile(name):
                self.send_error(404)
                return
            with open(name, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "text/xml; charset=UTF-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    temporary = port_file + ".part"
    with open(temporary, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(temporary, port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
