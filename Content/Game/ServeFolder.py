"""Serves a folder over HTTP on the loopback address for a replay that needs a
web server (the promotion banner's record and pictures), in the background.

    python3 ServeFolder.py <folder> <seconds>

Prints "<port> <pid>" once the server listens, then leaves the server running
in a child process that stops by itself after <seconds> (the caller may stop
it sooner by its pid). Only 127.0.0.1 is bound; only GET of files under the
folder is answered.
"""

import functools
import http.server
import os
import sys
import threading


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: ServeFolder.py <folder> <seconds>\n")
        return 2
    folder, seconds = os.path.abspath(argv[1]), float(argv[2])

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
    pid = os.fork()
    if pid:
        sys.stdout.write("%d %d\n" % (server.server_address[1], pid))
        sys.stdout.flush()
        return 0
    # The child: let go of the caller's output so it does not wait for us.
    devnull = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(devnull, fd)
    threading.Timer(seconds, server.shutdown).start()
    server.serve_forever()
    os._exit(0)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
