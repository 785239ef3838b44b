"""A hall of clients against a web server on this machine, for the live display's load test and
its benchmark: open pages that each ask a path every second over keep-alive, each from a
loopback address of its own (127.x.y.z stands for a phone); a visitor who opens a page now and
then and times it; slowloris connections that send a header byte every 3 s; idle sockets that
reconnect when closed. Each load runs in a process of its own, so that one never slows another's
clock. Loopback only, bounded in count and time. Python standard library only.
"""

import heapq
import multiprocessing
import selectors
import socket
import time


def loopback(block, number):
    """The number-th loopback address of a block: 127.block.x.y, y from 1 to 250."""
    return "127.%d.%d.%d" % (block, number // 250, number % 250 + 1)


def connect(port, source, timeout=2.0):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def reply_end(buffer):
    """(status, end of the first whole reply) in buffer, or None while it is not whole."""
    head_end = buffer.find(b"\r\n\r\n")
    if head_end < 0:
        return None
    head = buffer[:head_end].decode("latin-1")
    length = 0
    for line in head.split("\r\n")[1:]:
        name, _, value = line.partition(":")
        if name.strip().lower() == "content-length":
            length = int(value.strip())
    if len(buffer) < head_end + 4 + length:
        return None
    return int(head.split(" ", 2)[1]), head_end + 4 + length


def open_pages(port, count, seconds, path, block, results):
    """count connections, one per address, each asking path every second for seconds."""
    request = ("GET %s HTTP/1.1\r\nHost: halle\r\nAccept-Encoding: gzip\r\n\r\n" % path).encode()
    selector = selectors.DefaultSelector()
    pages = []
    statuses, closed, errors = {}, 0, 0
    for number in range(count):
        s = connect(port, loopback(block, number))
        s.setblocking(False)
        pages.append({"socket": s, "buffer": b"", "waiting": False})
        selector.register(s, selectors.EVENT_READ, number)
    start = time.monotonic()
    end = start + seconds
    due = [(start + number / count, number) for number in range(count)]  # spread over the second
    heapq.heapify(due)
    while True:
        now = time.monotonic()
        while due and due[0][0] <= now:
            at, number = heapq.heappop(due)
            page = pages[number]
            if at >= end or page["socket"] is None:
                continue
            try:
                page["socket"].send(request)
                page["waiting"] = True
                page["asked"] = at
            except OSError:
                errors += 1
        if not due and not any(p["waiting"] for p in pages):
            break
        timeout = max(0.0, min(due[0][0] - time.monotonic(), 0.05)) if due else 0.05
        if time.monotonic() > end + 5:
            break
        for key, _ in selector.select(timeout):
            page = pages[key.data]
            try:
                data = page["socket"].recv(65536)
            except OSError:
                data = b""
            if not data:
                closed += 1
                selector.unregister(page["socket"])
                page["socket"].close()
                page["socket"] = None
                page["waiting"] = False
                continue
            page["buffer"] += data
            whole = reply_end(page["buffer"])
            if whole:
                status, length = whole
                page["buffer"] = page["buffer"][length:]
                statuses[status] = statuses.get(status, 0) + 1
                page["waiting"] = False
                heapq.heappush(due, (page["asked"] + 1.0, key.data))
    lost = sum(1 for p in pages if p["waiting"])
    for p in pages:
        if p["socket"] is not None:
            p["socket"].close()
    results.put(("pages", {"statuses": statuses, "closed": closed, "errors": errors, "unanswered": lost}))


def visitor(port, seconds, interval, source, path, results):
    """Opens path on a new connection every interval and times each until the whole reply."""
    latencies, statuses = [], {}
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        started = time.monotonic()
        status = None
        try:
            s = connect(port, source, timeout=5.0)
            s.sendall(("GET %s HTTP/1.1\r\nHost: halle\r\n\r\n" % path).encode())
            buffer = b""
            while not reply_end(buffer):
                data = s.recv(65536)
                if not data:
                    break
                buffer += data
            whole = reply_end(buffer)
            status = whole[0] if whole else None
            s.close()
        except OSError:
            pass
        latencies.append(time.monotonic() - started)
        statuses[status] = statuses.get(status, 0) + 1
        time.sleep(max(0.0, interval - (time.monotonic() - started)))
    results.put(("visitor", {"latencies": latencies, "statuses": statuses}))


def hostile(port, count, seconds, source, slow, results):
    """count sockets from one address, reconnecting when the server closes them: slowloris ones
    (slow) send a header byte every 3 s, the others nothing."""
    selector = selectors.DefaultSelector()
    sockets = {}
    reconnects = 0
    head = b"GET / HTTP/1.1\r\nHost: halle\r\n"
    end = time.monotonic() + seconds

    def open_one(number):
        try:
            s = connect(port, source, timeout=1.0)
            if slow:
                s.send(head)
            s.setblocking(False)
            selector.register(s, selectors.EVENT_READ, number)
            sockets[number] = (s, time.monotonic() + 3.0)
        except OSError:
            sockets[number] = (None, time.monotonic() + 0.05)

    for number in range(count):
        open_one(number)
    while time.monotonic() < end:
        for key, _ in selector.select(0.05):
            s = key.fileobj
            try:
                data = s.recv(4096)
            except OSError:
                data = b""
            if not data:
                selector.unregister(s)
                s.close()
                reconnects += 1
                open_one(key.data)
        now = time.monotonic()
        for number, (s, due) in list(sockets.items()):
            if due > now:
                continue
            if s is None:
                open_one(number)
            elif slow:
                try:
                    s.send(b"X")
                except OSError:
                    pass
                sockets[number] = (s, now + 3.0)
    for s, _ in sockets.values():
        if s is not None:
            s.close()
    results.put(("slowloris" if slow else "idle", {"reconnects": reconnects}))


def resident_kb(pid, field="VmHWM"):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def run_hall(port, seconds, pages=0, page_path="/stand", visitor_path="/", slowloris=0, idle=0):
    """Runs the loads together for seconds; their results by name."""
    results = multiprocessing.Queue()
    jobs = []
    if pages:
        jobs.append(multiprocessing.Process(target=open_pages, args=(port, pages, seconds, page_path, 1, results)))
    if slowloris:
        jobs.append(multiprocessing.Process(target=hostile, args=(port, slowloris, seconds, "127.3.0.1", True, results)))
    if idle:
        jobs.append(multiprocessing.Process(target=hostile, args=(port, idle, seconds, "127.4.0.1", False, results)))
    jobs.append(multiprocessing.Process(target=visitor, args=(port, seconds, 0.3, "127.2.0.1", visitor_path, results)))
    for job in jobs:
        job.start()
    found = dict(results.get(timeout=seconds + 60) for _ in jobs)
    for job in jobs:
        job.join(timeout=10)
    return found


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))] if ordered else float("nan")
