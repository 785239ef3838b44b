#!/usr/bin/env python3
"""The live display under load, for the README (a benchmark, not a test; Python standard library,
Debian's wrk and lighttpd, loopback only).

1. 200 concurrent clients (wrk, 4 threads, keep-alive) ask for a category page of
   malvetrin-daten anzeige for 10 s while the data file is replaced by rename 50 times. A Lua
   check in wrk looks at every response: status 200, the whole page (it ends with </html>), and
   one state: the competition's title and a participant's first name carry the same number in
   every state file, so a page mixed of two states would show two numbers.
2. The same load against lighttpd serving that page as a static file; the ratio of the two.
3. The time from a save (the rename) to the new state on a page open in headless Chromium, whose
   script asks the server every second: 10 saves, watched through DevTools' list of tabs.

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
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from data_file_writer import Participant, data_file  # noqa: E402
from test_live_display_browser import chromium_command  # noqa: E402

CLIENTS, SECONDS, REPLACEMENTS = 200, 10, 50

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

STATIC_LUA = r"""
local threads = {}
function setup(thread) table.insert(threads, thread) end
function init(args) bad = 0; seen = 0 end
function response(status, headers, body)
  seen = seen + 1
  if status ~= 200 or body:sub(-8) ~= "</html>\n" then bad = bad + 1 end
end
function done(summary, latency, requests)
  local b, s = 0, 0
  for _, t in ipairs(threads) do b = b + t:get("bad"); s = s + t:get("seen") end
  io.write(string.format("checked %d incomplete %d mixed 0\n", s, b))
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


def wrk(url, script):
    result = subprocess.run(["wrk", "-t4", "-c%d" % CLIENTS, "-d%ds" % SECONDS, "--timeout", "5s", "--latency",
                             "-s", script, url], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    out = result.stdout.decode()
    figures = {"rps": float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))}
    for label in ("50", "99"):
        value, unit = re.search(r"\s%s%%\s+([\d.]+)(us|ms|s)" % label, out).groups()
        figures["p" + label] = float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]
    checked = re.search(r"checked (\d+) incomplete (\d+) mixed (\d+)", out).groups()
    figures["checked"], figures["incomplete"], figures["mixed"] = map(int, checked)
    errors = re.search(r"Socket errors: (.*)", out)
    figures["socket_errors"] = errors.group(1) if errors else "none"
    non2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    figures["non2xx"] = int(non2xx.group(1)) if non2xx else 0
    return figures, out


def main(build):
    companion = os.path.abspath(os.path.join(build, "malvetrin-daten"))
    work = tempfile.mkdtemp(prefix="mv-live-bench-")
    try:
        path = os.path.join(work, "wett.dat")
        save(path, state(0))
        port = free_port()
        server = subprocess.Popen([companion, "anzeige", "wett.dat", "--port", str(port)], cwd=work,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        server.stdout.readline()
        url = "http://127.0.0.1:%d/kategorie/5" % port
        with open(os.path.join(work, "check.lua"), "w") as f:
            f.write(CHECK_LUA)
        with open(os.path.join(work, "static.lua"), "w") as f:
            f.write(STATIC_LUA)

        def replace():
            time.sleep(0.2)
            for number in range(1, REPLACEMENTS + 1):
                save(path, state(number))
                time.sleep((SECONDS - 1.0) / REPLACEMENTS)

        replacer = threading.Thread(target=replace)
        replacer.start()
        live, live_out = wrk(url, os.path.join(work, "check.lua"))
        replacer.join()
        final = urllib.request.urlopen(url).read().decode()
        assert "Probe %02d" % REPLACEMENTS in final, "the last state is not served"

        # The same page as a static file under lighttpd.
        docroot = os.path.join(work, "www")
        os.makedirs(docroot)
        with open(os.path.join(docroot, "seite.html"), "w") as f:
            f.write(final)
        static_port = free_port()
        with open(os.path.join(work, "lighttpd.conf"), "w") as f:
            f.write('server.document-root = "%s"\nserver.bind = "127.0.0.1"\nserver.port = %d\n'
                    'server.max-connections = 1024\nmimetype.assign = (".html" => "text/html; charset=utf-8")\n'
                    % (docroot, static_port))
        lighttpd = subprocess.Popen(["lighttpd", "-D", "-f", os.path.join(work, "lighttpd.conf")],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        static, static_out = wrk("http://127.0.0.1:%d/seite.html" % static_port, os.path.join(work, "static.lua"))
        lighttpd.terminate()
        lighttpd.wait()

        # From a save to the open page.
        profile = tempfile.mkdtemp(dir=work)
        browser = subprocess.Popen(chromium_command(profile, "--remote-debugging-port=0", url),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        active = os.path.join(profile, "DevToolsActivePort")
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
        server.terminate()
        server.wait()

        print("live display, %d clients, %d s, %d replacements of the data file:" % (CLIENTS, SECONDS, REPLACEMENTS))
        print("  %(rps).0f requests/s, p50 %(p50).2f ms, p99 %(p99).2f ms; %(checked)d responses checked, "
              "%(incomplete)d incomplete, %(mixed)d mixed, non-2xx %(non2xx)d, socket errors %(socket_errors)s"
              % live)
        print("lighttpd, the same page as a static file:")
        print("  %(rps).0f requests/s, p50 %(p50).2f ms, p99 %(p99).2f ms; %(checked)d responses checked, "
              "%(incomplete)d incomplete, socket errors %(socket_errors)s" % static)
        print("ratio live / lighttpd: %.2f of the requests per second" % (live["rps"] / static["rps"]))
        delays.sort()
        print("save to the open page (10 saves): median %.2f s, max %.2f s" % (delays[len(delays) // 2], delays[-1]))
        if os.environ.get("MALVETRIN_BENCH_VERBOSE"):
            print(live_out, static_out)
    finally:
        shutil.rmtree(work, True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
