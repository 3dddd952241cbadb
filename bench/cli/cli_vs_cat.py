#!/usr/bin/env python3
"""Times skarvel-cli runs beside `cat` of the same input, from the page cache.

Each run of skarvel-cli is paired with a run of `cat INPUT > /dev/null` just before it, so
both see the same machine; the ratio is taken pair by pair and its median reported with the
medians of wall time, processor time, peak memory and page faults (each process's own, from
wait4). Where `perf stat` can count them, the instructions of one more run are reported too.

Usage: cli_vs_cat.py BIN_DIR WORK_DIR [PAIRS]
"""

import os
import shutil
import statistics
import subprocess
import sys
import time


def run_once(command):
    """Wall seconds, processor seconds, peak resident MB and page faults of one process."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=null, stderr=null)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} exited {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, usage.ru_minflt + usage.ru_majflt


def instructions(command):
    """Instructions of one run as perf stat counts them; None where the machine cannot."""
    if not shutil.which("perf"):
        return None
    result = subprocess.run(["perf", "stat", "-x", ",", "-e", "instructions:u", "--"] + command,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in result.stderr.splitlines():
        fields = line.split(",")
        if len(fields) > 2 and fields[2].startswith("instructions") and fields[0].isdigit():
            return int(fields[0])
    return None


def measure(label, cli, input_path, arguments, pairs):
    command = [cli, "--locale", "C"] + arguments
    cat = ["cat", input_path]
    run_once(cat)
    run_once(command)  # both from the page cache from here on
    rows = []
    for _ in range(pairs):
        cat_run = run_once(cat)
        cli_run = run_once(command)
        rows.append((cli_run, cat_run, cli_run[0] / cat_run[0]))
    median = statistics.median
    wall = median([r[0][0] for r in rows])
    cpu = median([r[0][1] for r in rows])
    peak = max(r[0][2] for r in rows)
    faults = median([r[0][3] for r in rows])
    cat_wall = median([r[1][0] for r in rows])
    ratio = median([r[2] for r in rows])
    counted = instructions(command)
    counted_text = f"{counted / 1e6:7.0f} M instr" if counted else "  instructions n/a"
    print(f"{label:36} {wall * 1000:7.1f} ms  cpu {cpu * 1000:6.1f} ms  cat {cat_wall * 1000:5.1f} ms  "
          f"{ratio:5.1f} x cat  peak {peak:5.1f} MB  {faults:7.0f} faults  {counted_text}", flush=True)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    bin_dir, work = sys.argv[1], sys.argv[2]
    pairs = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    os.makedirs(work, exist_ok=True)
    cli = os.path.join(bin_dir, "skarvel-cli")
    generator = os.path.join(bin_dir, "skarvel-capture-gen")

    def generate(name, beacons, obc, stamps, with_export=False):
        kss = os.path.join(work, name + ".kss")
        command = [generator, "--beacons", str(beacons), "--obc", str(obc), "--interval", "1000",
                   "--stamps", stamps, "--kss", kss]
        if with_export:
            command += ["--csv", os.path.join(work, name + ".csv")]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        return kss

    full = generate("full", 32767, 32767, "text", with_export=True)
    mixed = generate("mixed", 32767, 32767, "mixed")
    small = generate("pass", 36, 36, "text")
    export = os.path.join(work, "full.csv")
    print(f"full capture {os.path.getsize(full)} bytes, SatNOGS export {os.path.getsize(export)} bytes, "
          f"pass {os.path.getsize(small)} bytes; median of {pairs} pairs")

    out = lambda name: os.path.join(work, name)
    runs = [
        ("capture --csv --mag", full, ["--csv", out("out.csv"), "--mag", out("out"), full]),
        ("capture, summary", full, [full]),
        ("SatNOGS export --csv", export, ["--csv", out("out.csv"), export]),
        ("72-frame pass --csv --mag", small, ["--csv", out("out.csv"), "--mag", out("out"), small]),
        ("mixed-stamp capture --csv --mag", mixed, ["--csv", out("out.csv"), "--mag", out("out"), mixed]),
        ("SatNOGS export --csv --mag", export, ["--csv", out("out.csv"), "--mag", out("out"), export]),
        ("capture --tables-csv", full, ["--tables-csv", out("out"), full]),
        ("capture --json", full, ["--json", out("out.jsonl"), full]),
    ]
    for label, input_path, arguments in runs:
        measure(label, cli, input_path, arguments, pairs)


if __name__ == "__main__":
    main()
