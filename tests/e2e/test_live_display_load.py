"""The live display holds a hall (the lighter load of bench/live_display_bench.py): open pages
from separate loopback addresses, each asking every second, beside slowloris and idle sockets
from two other addresses; a visitor is served throughout. And the request shapes that once
took the server's memory or mixed two requests, against the real command.

Usage: test_live_display_load.py PATH_TO_MALVETRIN (malvetrin-daten from $MALVETRIN_DATEN)
"""

import os
import socket
import subprocess
import sys
import tempfile
import shutil
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall_load  # noqa: E402
from test_live_display import COMPANION, competition, free_port, raw, status_of  # noqa: E402


class LiveDisplayLoad(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix="mv-e2e-live-load-")
        with open(os.path.join(cls.workdir, "wett.dat"), "wb") as f:
            f.write(competition())
        cls.port = free_port()
        cls.server = subprocess.Popen([COMPANION, "anzeige", "wett.dat", "--port", str(cls.port)], cwd=cls.workdir,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        assert "läuft" in cls.server.stdout.readline().decode()

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.server.stdout.close()
        shutil.rmtree(cls.workdir, True)

    def test_open_pages_slow_and_idle_clients_and_a_visitor_served_throughout(self):
        found = hall_load.run_hall(self.port, 5, pages=300, slowloris=100, idle=100)
        pages, visit = found["pages"], found["visitor"]
        self.assertEqual(set(pages["statuses"]), {200}, pages)
        self.assertGreaterEqual(pages["statuses"][200], 300 * 4)
        self.assertEqual((pages["closed"], pages["errors"], pages["unanswered"]), (0, 0, 0))
        self.assertEqual(set(visit["statuses"]), {200}, visit["statuses"])
        self.assertLess(hall_load.percentile(visit["latencies"], 0.99), 0.2)
        # The hostile ones were turned away beyond their address's share, and came back.
        self.assertGreater(found["slowloris"]["reconnects"], 0)
        self.assertLess(hall_load.resident_kb(self.server.pid), 60 * 1024)

    def test_request_shapes_that_once_cost_memory_or_mixed_two_requests(self):
        page = raw(self.port, b"GET /kategorie/5 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        body = page.split(b"\r\n\r\n", 1)[1]
        answer = raw(self.port, b"GET /kategorie/5 HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: bytes=0-"
                     + b",0-" * 2000 + b"\r\n\r\n")
        self.assertEqual(status_of(answer), 200)
        self.assertEqual(answer.split(b"\r\n\r\n", 1)[1], body)
        self.assertNotIn(b"Content-Range", answer)

        second = b"GET /kategorie/5 HTTP/1.1\r\nHost: x\r\n\r\n"
        for what, request in [
                ("a GET whose body is a second request",
                 b"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(second) + second),
                ("Content-Length with Transfer-Encoding",
                 b"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + second),
                ("two lengths", b"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 0\r\n\r\n" + second),
                ("HTTP/1.1 without Host", b"GET / HTTP/1.1\r\n\r\n" + second)]:
            with self.subTest(what):
                with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
                    s.sendall(request)
                    answer = b""
                    while True:
                        chunk = s.recv(65536)
                        if not chunk:
                            break  # closed by the server
                        answer += chunk
                self.assertEqual(status_of(answer), 400)
                self.assertEqual(answer.count(b"HTTP/1.1 "), 1)
                self.assertIn(b"X-Content-Type-Options: nosniff", answer)

        tag = [line.split(b": ", 1)[1] for line in page.split(b"\r\n") if line.startswith(b"ETag: ")][0]
        answer = raw(self.port, b"GET /kategorie/5 HTTP/1.1\r\nHost: x\r\nConnection: close\r\nIf-None-Match: "
                     + tag + b"\r\n\r\n")
        self.assertEqual(status_of(answer), 304)
        self.assertTrue(answer.endswith(b"\r\n\r\n"))
        compressed = raw(self.port, b"GET /kategorie/5 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                         b"Accept-Encoding: gzip\r\n\r\n")
        self.assertIn(b"Content-Encoding: gzip", compressed)
        self.assertIn(b"Vary: Accept-Encoding", compressed)
        stand = raw(self.port, b"GET /stand HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        self.assertIn(b"Cache-Control: no-store", stand)


if __name__ == "__main__":
    del sys.argv[1:2]  # the screen program's path, which this test does not need
    unittest.main(verbosity=2)
