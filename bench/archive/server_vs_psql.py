#!/usr/bin/env python3
"""Times skarvel-cli's archive on a PostgreSQL server beside psql doing the same work.

On a throwaway server of its own (started and stopped with tests/support/postgres_server.sh):
  import:   `skarvel-cli --archive postgresql://.../fresh <every file of the 60-day mission
            set>` into a fresh database, beside psql's `\\copy` of the same records, already
            decoded (the archive's two tables CSV files), into a fresh database whose two
            tables have the CSV's columns (a timestamptz and a double per channel), which does
            no de-duplication; each run paired with the psql run just after it, the ratio taken
            pair by pair and its median reported with the median times; the row counts of both
            sides must match.
  stations: four `skarvel-cli --kiss-tcp ... --archive` stations with their own callsigns,
            each sent the same 10,000 frames at once by a KISS server of the benchmark's own;
            then the archive's records (each frame once) and receptions (every one kept).

Usage: server_vs_psql.py BIN_DIR WORK_DIR SERVER_SCRIPT [PAIRS]
"""

import os
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

STATION_FRAMES = 10_000
STATIONS = 4


def output(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command[:6])} exited {result.returncode}\n{result.stderr.strip()}")
    return result.stdout


def timed(command):
    start = time.perf_counter()
    output(command)
    return time.perf_counter() - start


class Server:
    def __init__(self, script, folder):
        self.script, self.folder = script, folder
        output([script, "start", folder])
        with open(os.path.join(folder, "url")) as url:
            self.admin = url.read().strip()

    def address(self, database):
        return self.admin.rsplit("/", 1)[0] + "/" + database

    def fresh(self, database):
        output(["psql", "-q", self.admin, "-c", f"DROP DATABASE IF EXISTS {database} WITH (FORCE)",
                "-c", f"CREATE DATABASE {database}"])
        return self.address(database)

    def number(self, database, sql):
        return int(output(["psql", "-tA", self.address(database), "-c", sql]).strip())

    def stop(self):
        output([self.script, "stop", self.folder])


def csv_table(name, path):
    """A table with the columns of a tables CSV file: its time and a double per channel."""
    with open(path, encoding="utf-8") as file:
        header = file.readline().rstrip("\r\n").split(",")
    columns = ", ".join(f"c{i} double precision" for i in range(1, len(header)))
    return f"CREATE TABLE {name} (rx_time timestamptz, {columns})"


def rows(server, database):
    return (server.number(database, "SELECT count(*) FROM beacon"), server.number(database, "SELECT count(*) FROM obc"))


def imports(cli, generator, server, work, pairs):
    folder = os.path.join(work, "mission")
    output([generator, "--mission", folder])
    files = sorted(os.path.join(folder, name) for name in os.listdir(folder))
    decoded = os.path.join(work, "decoded.sqlite")
    base = os.path.join(work, "base")
    output([cli, "--locale", "C", "--archive", decoded] + files)
    output([cli, "--locale", "C", "--archive", decoded, "--tables-csv", base])

    def skarvel():
        address = server.fresh("fresh")
        return timed([cli, "--locale", "C", "--archive", address] + files)

    def psql():
        address = server.fresh("fresh_csv")
        output(["psql", "-q", address, "-c", csv_table("beacon", f"{base}_beacon.csv"),
                "-c", csv_table("obc", f"{base}_obc.csv")])
        return timed(["psql", "-q", address, "-c", f"\\copy beacon FROM '{base}_beacon.csv' WITH (FORMAT csv, HEADER)",
                      "-c", f"\\copy obc FROM '{base}_obc.csv' WITH (FORMAT csv, HEADER)"])

    skarvel()
    psql()
    results = []
    for _ in range(pairs):
        a = skarvel()
        b = psql()
        results.append((a, b, a / b))
    if rows(server, "fresh") != rows(server, "fresh_csv"):
        sys.exit(f"import rows differ: skarvel-cli {rows(server, 'fresh')}, psql {rows(server, 'fresh_csv')}")
    median = statistics.median
    print(f"records: {rows(server, 'fresh')[0]} beacon, {rows(server, 'fresh')[1]} OBC; "
          f"receptions: {server.number('fresh', 'SELECT count(*) FROM reception')}; median of {pairs} pairs")
    print(f"{'import':10} skarvel-cli {median(r[0] for r in results) * 1000:8.1f} ms  "
          f"psql \\copy {median(r[1] for r in results) * 1000:8.1f} ms  {median(r[2] for r in results):5.2f} x psql",
          flush=True)


def serve(capture, ports, ready):
    """Sends the capture to one client on each port, all at once, once every station is there."""
    listeners = []
    for _ in range(STATIONS):
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listeners.append(listener)
        ports.append(listener.getsockname()[1])
    ready.set()
    clients = [listener.accept()[0] for listener in listeners]
    senders = [threading.Thread(target=lambda c=c: (c.sendall(capture), c.close())) for c in clients]
    for sender in senders:
        sender.start()
    for sender in senders:
        sender.join()
    for listener in listeners:
        listener.close()


def stations(cli, generator, server, work):
    capture_path = os.path.join(work, "stations.kss")
    output([generator, "--beacons", str(STATION_FRAMES // 2), "--obc", str(STATION_FRAMES // 2),
            "--interval", "1000", "--stamps", "text", "--kss", capture_path])
    with open(capture_path, "rb") as file:
        capture = file.read()
    address = server.fresh("stations")
    ports, ready = [], threading.Event()
    feeder = threading.Thread(target=serve, args=(capture, ports, ready))
    feeder.start()
    ready.wait()
    start = time.perf_counter()
    running = [subprocess.Popen([cli, "--kiss-tcp", f"127.0.0.1:{port}", "--archive", address,
                                 "--callsign", f"QX{n}STN"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
               for n, port in enumerate(ports, 1)]
    for station in running:
        _, errors = station.communicate()
        # A station ends with 1 when its server closes the link, as this one does once it sent all.
        if b"frames received" not in errors:
            sys.exit(f"a station exited {station.returncode}\n{errors.decode(errors='replace')}")
    wall = time.perf_counter() - start
    feeder.join()
    records = sum(rows(server, "stations"))
    receptions = server.number("stations", "SELECT count(*) FROM reception")
    stations_heard = server.number("stations", "SELECT count(DISTINCT station) FROM receptions")
    print(f"{'stations':10} {STATIONS} stations x {STATION_FRAMES} frames at once in {wall:.2f} s: "
          f"{records} records (each frame once: {'yes' if records == STATION_FRAMES else 'NO'}), "
          f"{receptions} receptions from {stations_heard} stations "
          f"(every one kept: {'yes' if receptions == STATIONS * STATION_FRAMES else 'NO'})", flush=True)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    bin_dir, work_root, script = sys.argv[1:4]
    pairs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    cli = os.path.join(bin_dir, "skarvel-cli")
    generator = os.path.join(bin_dir, "skarvel-capture-gen")
    os.makedirs(work_root, exist_ok=True)
    work = tempfile.mkdtemp(prefix="server_bench_", dir=work_root)
    server = Server(script, os.path.join(work, "server"))
    try:
        imports(cli, generator, server, work, pairs)
        stations(cli, generator, server, work)
    finally:
        server.stop()
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
