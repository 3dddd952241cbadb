#!/usr/bin/env python3
"""Times skarvel-cli's mission archive beside the sqlite3 shell doing the same work.

On a generated mission set (three SatNOGS stations and the live capture's daily files over
60 days, made once):
  import: `skarvel-cli --archive fresh.sqlite <every file of the set>` beside sqlite3's own
          `.import --csv` of the same records, already decoded (the archive's two tables CSV
          files), into a fresh database with default settings, one sqlite3 process;
  export: `skarvel-cli --archive A --tables-csv out` beside `sqlite3 -csv A "SELECT ..."` of
          the same columns of each table in time order, both files in one command.
Each run of skarvel-cli is paired with the sqlite3 run just after it, so both see the same
machine; the ratio is taken pair by pair and its median reported with the median times. The
row counts of both sides must match.
With --million: the peak memory (each process's own, from wait4) of an import of a
1,000,000-frame set and of a whole-range --tables-csv export of its archive.

Usage: archive_vs_sqlite.py BIN_DIR WORK_DIR [PAIRS] [--million]
"""

import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MILLION_FRAMES = 1_000_000


def shown(command):
    """The command as a shell would take it, a mission's many files cut short."""
    if len(command) <= 8:
        return shlex.join(command)
    return f"{shlex.join(command[:6])} ... ({len(command) - 6} arguments more)"


def run(command, stdout=subprocess.DEVNULL):
    """Wall seconds and peak resident MB of one process; on failure, exits with its stderr."""
    with tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=stdout, stderr=errors)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            errors.seek(0)
            text = errors.read().decode(errors="replace").strip()
            sys.exit(f"{shown(command)} exited {code}\n{text}")
    return wall, usage.ru_maxrss / 1024


def output(command):
    """Standard output of a command that must succeed, as text."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"{shown(command)} exited {result.returncode}\n{result.stderr.strip()}")
    return result.stdout


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def generate(generator, folder, frames=None):
    """The mission set's files, the generator's own account of them printed."""
    command = [generator, "--mission", folder]
    if frames:
        command += ["--frames", str(frames)]
    report = output(command).splitlines()
    print("\n".join(line for line in report if not line.endswith((".csv", ".kss"))))
    return sorted(os.path.join(folder, name) for name in os.listdir(folder))


def row_counts(sqlite3, database):
    counts = output([sqlite3, database, "SELECT count(*) FROM beacon", "SELECT count(*) FROM obc"]).split()
    return tuple(int(n) for n in counts)


def channel_columns(sqlite3, archive, table):
    """rx_time and the channel columns (those between filled and fingerprint), as the archive lists them."""
    rows = output([sqlite3, "-csv", archive, f"PRAGMA table_info({table})"]).splitlines()
    names = [row.split(",")[1] for row in rows]
    return ["rx_time"] + names[names.index("filled") + 1:names.index("fingerprint")]


def data_lines(path):
    with open(path, "rb") as file:
        return sum(1 for _ in file)


def pairs_of(label, first, second, pairs, outputs=(None, None), after=None):
    """Median times of first and second, each command run with its output file (if any) removed
    before, and the median of their ratio; after() checks the last outputs."""
    def timed(command, output_file):
        if output_file:
            remove(output_file)
        return run(command)[0]

    timed(first, outputs[0])
    timed(second, outputs[1])  # both from the page cache from here on
    rows = []
    for _ in range(pairs):
        a = timed(first, outputs[0])
        b = timed(second, outputs[1])
        rows.append((a, b, a / b))
    median = statistics.median
    print(f"{label:28} skarvel-cli {median(r[0] for r in rows) * 1000:8.1f} ms  "
          f"sqlite3 {median(r[1] for r in rows) * 1000:8.1f} ms  {median(r[2] for r in rows):5.2f} x sqlite3",
          flush=True)
    if after:
        after()


def import_and_export(cli, sqlite3, work, files, pairs):
    archive = os.path.join(work, "mission.sqlite")
    base = os.path.join(work, "base")
    run([cli, "--locale", "C", "--archive", archive] + files)
    run([cli, "--locale", "C", "--archive", archive, "--tables-csv", base])
    counts = row_counts(sqlite3, archive)
    print(f"archive: {counts[0]} beacon, {counts[1]} OBC records; median of {pairs} pairs")

    fresh = os.path.join(work, "fresh.sqlite")
    fresh_csv = os.path.join(work, "fresh2.db")
    import_cli = [cli, "--locale", "C", "--archive", fresh] + files
    import_sqlite = [sqlite3, fresh_csv, f".import --csv {base}_beacon.csv beacon", f".import --csv {base}_obc.csv obc"]

    def imports_match():
        if row_counts(sqlite3, fresh) != counts or row_counts(sqlite3, fresh_csv) != counts:
            sys.exit(f"import rows differ: archive {counts}, skarvel-cli {row_counts(sqlite3, fresh)}, "
                     f"sqlite3 .import {row_counts(sqlite3, fresh_csv)}")

    pairs_of("import", import_cli, import_sqlite, pairs, (fresh, fresh_csv), imports_match)

    out = os.path.join(work, "out")
    selected = {table: os.path.join(work, f"selected_{table}.csv") for table in ("beacon", "obc")}
    export_cli = [cli, "--locale", "C", "--archive", archive, "--tables-csv", out]
    export_sqlite = ["sh", "-c", " && ".join(
        f"{shlex.quote(sqlite3)} -csv {shlex.quote(archive)} "
        + shlex.quote(f"SELECT {', '.join(channel_columns(sqlite3, archive, table))} FROM {table} ORDER BY rx_time")
        + f" > {shlex.quote(path)}"
        for table, path in selected.items())]

    def exports_match():
        # skarvel-cli's tables open with a header line, sqlite3's have none.
        cli_rows = tuple(data_lines(f"{out}_{table}.csv") - 1 for table in ("beacon", "obc"))
        sqlite_rows = tuple(data_lines(path) for path in selected.values())
        if cli_rows != counts or sqlite_rows != counts:
            sys.exit(f"export rows differ: archive {counts}, skarvel-cli {cli_rows}, sqlite3 {sqlite_rows}")

    pairs_of("export (--tables-csv)", export_cli, export_sqlite, pairs, after=exports_match)


def peak_memory(cli, work, generator):
    folder = os.path.join(work, "million")
    files = generate(generator, folder, MILLION_FRAMES)
    size = sum(os.path.getsize(path) for path in files)
    archive = os.path.join(work, "million.sqlite")
    wall, peak = run([cli, "--locale", "C", "--archive", archive] + files)
    print(f"{'import, 1,000,000 frames':28} {wall:8.1f} s  peak {peak:6.1f} MB  ({size / 1e6:.0f} MB of input)")
    wall, peak = run([cli, "--locale", "C", "--archive", archive, "--tables-csv", os.path.join(work, "million")])
    print(f"{'export, whole range':28} {wall:8.1f} s  peak {peak:6.1f} MB", flush=True)


def main():
    arguments = [a for a in sys.argv[1:] if a != "--million"]
    if len(arguments) < 2:
        sys.exit(__doc__)
    bin_dir, work_root = arguments[0], arguments[1]
    pairs = int(arguments[2]) if len(arguments) > 2 else 5
    sqlite3 = shutil.which("sqlite3")
    if not sqlite3:
        sys.exit("sqlite3 not found: install the Debian package sqlite3 (scripts/setup.sh does)")
    cli = os.path.join(bin_dir, "skarvel-cli")
    generator = os.path.join(bin_dir, "skarvel-capture-gen")
    os.makedirs(work_root, exist_ok=True)
    work = tempfile.mkdtemp(prefix="archive_bench_", dir=work_root)
    try:
        files = generate(generator, os.path.join(work, "mission"))
        import_and_export(cli, sqlite3, work, files, pairs)
        if "--million" in sys.argv[1:]:
            peak_memory(cli, work, generator)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
