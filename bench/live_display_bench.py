#!/usr/bin/env python3
"""The live display under load, for the README (a benchmark, not a test; Python standard library,
Debian's wrk, lighttpd, a C compiler and chromium; loopback only, about 3 minutes).

The live server (malvetrin-daten anzeige --verzeichnis DIR) runs beside lighttpd serving DIR with
the guide's configuration (docs/anleitung.md): the same pages, one from memory, one as files.

1. The hall (tests/e2e/hall_load.py), against both: 1,000 open pages, each from its own loopback
   address, asking the state every second over keep-alive for 10 s, and a visitor from another
   address opening the overview every 0.3 s; then 400 slowloris connections (a header byte every
   3 s) and 400 idle sockets that reconnect when closed, from two other addresses, for 10 s, with
   the visitor. Every reply counted by status; the visitor's p99; the live server's peak resident
   memory (VmHWM).
2. Request shapes against the live server: 2,000 ranges, a GET whose body holds a second request,
   Content-Length with Transfer-Encoding, a page asked with its ETag.
3. wrk with one Lua check on both sides (status 200, the whole page, one state: the title and a
   first name carry the same number in every state file, so a page mixed of two states would show
   two), at 200 and 2,000 keep-alive connections for 10 s each while the data file is replaced 50
   times; then 200 connections under the slowloris and idle load of 1; then 200 and 2,000 without
   the check (wrk's Lua costs it more than either server takes). wrk's connections come from
   250 loopback addresses (bench/spread_sources.c, preloaded), as a hall's phones do.
4. From a save (the rename) to the new state on a page open in headless Chromium, whose script
   asks every second: 10 saves, on the live server's page and on lighttpd's.

Usage: live_display_bench.py BUILD_DIR
"""

import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..")
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
os.environ.setdefault("MALVETRIN_SOURCE_DIR", SOURCE)
import hall_load  # noqa: E402
from data_file_writer import Participant, data_file  # noqa: E402
from test_live_display_browser import chromium_command  # noqa: E402
from test_live_display_files import guide_configuration  # noqa: E402

SECONDS, REPLACEMENTS = 10, 50

CHECK_LUA = r"""
local threads = {}
function setup(thread) table.insert(threads, thread) end
function init(args) bad = 0; mixed = 0; seen = 0 end
function response(status, headers, body)
  seen = seen + 1
  if status ~= 200 or body:sub(-8) ~= "</html>\n" then bad = bad + 1 return end
  local a = body:match("Probe (%d+)")
  local b = body:match("Lauf(%d+)")
  if a == nil or a ~= b then mixed = mixed + 1 return end
  for other in body:gmatch("Probe (%d+)") do if other ~= a then mixed = mixed + 1 return end end
  for other in body:gmatch("Lauf(%d+)") do if other ~= a then mixed = mixed + 1 return end end
end
function done(summary, latency, requests)
  local b, m, s = 0, 0, 0
  for _, t in ipairs(threads) do b = b + t:get("bad"); m = m + t:get("mixed"); s = s + t:get("seen") end
  io.write(string.format("checked %d incomplete %d mixed %d\n", s, b, m))
end
"""


def state(number):
    people = [
        Participant("Bäcker", "Lauf%02d" % number, "M", "B", 10, "SC Nord", swim_time=14040 - 10 * number,
                    run_time=39050, shooting_rings=170, fencing_wins=3, riding_points=1100),
        Participant("Özdemir", "Can", "M", "B", 11, "TV Süd", swim_time=14060, run_time=40000,
                    shooting_rings=165, fencing_wins=2, riding_points=1150),
    ]
    for i in range(18):
        people.append(Participant("Teil%02d" % i, "Lauf%02d" % number, "M", "B", 10, "SV %d" % i,
                                  swim_time=15000 + 100 * i, run_time=40000 + 50 * i, shooting_rings=150 + i))
    return data_file(people, title="Probe %02d" % number, date="12.05.2025")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def save(path, data):
    with open(path + ".neu", "wb") as f:
        f.write(data)
    os.replace(path + ".neu", path)


def wrk(url, connections, script, shim):
    environment = dict(os.environ, LD_PRELOAD=shim)
    checking = ["-s", script] if script else []
    result = subprocess.run(["wrk", "-t4", "-c%d" % connections, "-d%ds" % SECONDS, "--timeout", "5s", "--latency"]
                            + checking + [url], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=90,
                            env=environment)
    out = result.stdout.decode()
    figures = {"rps": float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))}
    for label in ("50", "99"):
        value, unit = re.search(r"\s%s%%\s+([\d.]+)(us|ms|s)" % label, out).groups()
        figures["p" + label] = float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]
    checked = re.search(r"checked (\d+) incomplete (\d+) mixed (\d+)", out)
    figures["checked"], figures["incomplete"], figures["mixed"] = map(int, checked.groups()) if checked else (0, 0, 0)
    errors = re.search(r"Socket errors: (.*)", out)
    figures["socket_errors"] = errors.group(1) if errors else "none"
    return figures, out


def raw(port, request, timeout=3.0):
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(request)
        answer = b""
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    return answer, True
                answer += chunk
        except socket.timeout:
            return answer, False


def request_shapes(port):
    page = urllib.request.urlopen("http://127.0.0.1:%d/kategorie/5" % port).read()
    lines = []
    ranges = b"bytes=0-" + b",0-" * 2000
    answer, _ = raw(port, b"GET /kategorie/5 HTTP/1.1\r\nHost: x\r\nRange: " + ranges + b"\r\n\r\n", 1.0)
    lines.append("2,000 ranges: %s, %d bytes of body for a page of %d"
                 % (answer.split(b"\r\n")[0].decode(), len(answer.split(b"\r\n\r\n", 1)[1]), len(page)))
    second = b"GET /kategorie/5 HTTP/1.1\r\nHost: x\r\n\r\n"
    answer, closed = raw(port, b"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(second) + second)
    lines.append("a GET whose body is a second request: %d response(s), %s, closed %s"
                 % (answer.count(b"HTTP/1.1 "), answer.split(b"\r\n")[0].decode(), closed))
    answer, closed = raw(port, b"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
                         b"0\r\n\r\n")
    lines.append("Content-Length with Transfer-Encoding: %s, closed %s" % (answer.split(b"\r\n")[0].decode(), closed))
    with urllib.request.urlopen("http://127.0.0.1:%d/" % port) as response:
        tag = response.headers["ETag"]
    answer, _ = raw(port, b"GET / HTTP/1.1\r\nHost: x\r\nIf-None-Match: %s\r\n\r\n" % tag.encode(), 0.5)
    lines.append("the overview asked with its ETag %s: %s, %d bytes of body"
                 % (tag, answer.split(b"\r\n")[0].decode(), len(answer.split(b"\r\n\r\n", 1)[1])))
    return lines


def hall(port, pages_path, visitor_path, pid):
    figures = {}
    for name, load in [("1,000 open pages", dict(pages=1000)), ("400 slowloris + 400 idle", dict(slowloris=400, idle=400))]:
        found = hall_load.run_hall(port, SECONDS, page_path=pages_path, visitor_path=visitor_path, **load)
        visit = found["visitor"]
        line = "visitor %s p50 %.1f ms p99 %.1f ms" % (
            visit["statuses"], 1000 * hall_load.percentile(visit["latencies"], 0.5),
            1000 * hall_load.percentile(visit["latencies"], 0.99))
        if "pages" in found:
            line = "pages %s closed %d unanswered %d; " % (found["pages"]["statuses"], found["pages"]["closed"],
                                                            found["pages"]["unanswered"]) + line
        if "slowloris" in found:
            line += "; reconnects slowloris %d idle %d" % (found["slowloris"]["reconnects"], found["idle"]["reconnects"])
        if pid:
            line += "; peak resident %.1f MB" % (hall_load.resident_kb(pid) / 1024)
        figures[name] = line
    return figures


def save_to_page(path, url):
    work = tempfile.mkdtemp()
    try:
        browser = subprocess.Popen(chromium_command(work, "--remote-debugging-port=0", url),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        active = os.path.join(work, "DevToolsActivePort")
        while not (os.path.exists(active) and open(active).read().strip()):
            time.sleep(0.1)
        devtools = "http://127.0.0.1:%s/json/list" % open(active).read().split()[0]

        def title():
            tabs = [t for t in json.loads(urllib.request.urlopen(devtools).read()) if t.get("type") == "page"]
            return tabs[0]["title"] if tabs else ""

        while "Probe" not in title():
            time.sleep(0.1)
        delays = []
        for number in range(100, 110):
            time.sleep(0.7)  # saves at different moments of the page's one-second question
            save(path, state(number))
            saved = time.monotonic()
            while "Probe %d" % number not in title():
                time.sleep(0.01)
            delays.append(time.monotonic() - saved)
        browser.terminate()
        browser.wait()
        delays.sort()
        return "median %.2f s, max %.2f s" % (delays[len(delays) // 2], delays[-1])
    finally:
        shutil.rmtree(work, True)


def main(build):
    companion = os.path.abspath(os.path.join(build, "malvetrin-daten"))
    work = tempfile.mkdtemp(prefix="mv-live-bench-")
    processes = []
    try:
        shim = os.path.join(work, "spread_sources.so")
        subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim, os.path.join(HERE, "spread_sources.c"), "-ldl"],
                       check=True)
        path = os.path.join(work, "wett.dat")
        save(path, state(0))
        pages = os.path.join(work, "seiten")
        os.mkdir(pages)
        live_port, static_port = free_port(), free_port()
        server = subprocess.Popen([companion, "anzeige", "wett.dat", "--port", str(live_port), "--verzeichnis", pages],
                                  cwd=work, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        processes.append(server)
        server.stdout.readline()
        with open(os.path.join(work, "lighttpd.conf"), "w") as f:
            f.write(guide_configuration(pages, static_port))
        lighttpd = subprocess.Popen(["lighttpd", "-D", "-f", os.path.join(work, "lighttpd.conf")],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(lighttpd)
        time.sleep(0.5)
        script = os.path.join(work, "check.lua")
        with open(script, "w") as f:
            f.write(CHECK_LUA)
        live_url = "http://127.0.0.1:%d/kategorie/5" % live_port
        static_url = "http://127.0.0.1:%d/kategorie-5.html" % static_port

        print("1. The hall, %d s each" % SECONDS)
        for name, line in hall(live_port, "/stand", "/", server.pid).items():
            print("  live server, %s: %s" % (name, line))
        for name, line in hall(static_port, "/stand.txt", "/index.html", lighttpd.pid).items():
            print("  lighttpd,    %s: %s" % (name, line))

        print("2. Request shapes (live server)")
        for line in request_shapes(live_port):
            print("  " + line)

        print("3. wrk, one Lua check on both sides, %d s each, data file replaced %d times" % (SECONDS, REPLACEMENTS))

        def replacing():
            def replace():
                time.sleep(0.2)
                for number in range(1, REPLACEMENTS + 1):
                    save(path, state(number))
                    time.sleep((SECONDS - 1.0) / REPLACEMENTS)
            thread = threading.Thread(target=replace)
            thread.start()
            return thread

        def under_attack(port):
            results = hall_load.multiprocessing.Queue()
            attackers = [hall_load.multiprocessing.Process(target=hall_load.hostile,
                                                           args=(port, 400, SECONDS + 1, "127.3.0.1", True, results)),
                         hall_load.multiprocessing.Process(target=hall_load.hostile,
                                                           args=(port, 400, SECONDS + 1, "127.4.0.1", False, results))]
            for a in attackers:
                a.start()
            time.sleep(0.5)
            return attackers

        for label, connections, attack, check in [
                ("200 connections", 200, False, script), ("2,000 connections", 2000, False, script),
                ("200 connections, slowloris + idle", 200, True, script),
                ("200 connections, no check", 200, False, None), ("2,000 connections, no check", 2000, False, None)]:
            for side, url, port in [("live server", live_url, live_port), ("lighttpd", static_url, static_port)]:
                attackers = under_attack(port) if attack else []
                thread = replacing()
                figures, out = wrk(url, connections, check, shim)
                thread.join()
                for a in attackers:
                    a.join(timeout=30)
                print("  %-34s %-11s %8.0f requests/s, p50 %6.2f ms, p99 %7.2f ms; %d checked, %d incomplete, "
                      "%d mixed; socket errors %s" % (label, side, figures["rps"], figures["p50"], figures["p99"],
                                                      figures["checked"], figures["incomplete"], figures["mixed"],
                                                      figures["socket_errors"]))
                if os.environ.get("MALVETRIN_BENCH_VERBOSE"):
                    print(out)
            time.sleep(1)

        print("4. From a save to the open page (10 saves)")
        print("  live server: " + save_to_page(path, "http://127.0.0.1:%d/kategorie/5" % live_port))
        print("  lighttpd:    " + save_to_page(path, "http://127.0.0.1:%d/kategorie-5.html" % static_port))
    finally:
        for process in processes:
            process.terminate()
            process.wait()
        shutil.rmtree(work, True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
