#!/usr/bin/env bash
# Times skarvel-cli on a capture of 32,767 beacon and 32,767 OBC frames and on a SatNOGS
# export of the same frames: wall time, processor time (user + system, which other load on
# the machine disturbs less) and peak memory, the times as medians of several runs.
# The main capture carries one text stamp per frame, as the live capture writes it; a second
# one alternates text and 8-byte stamps.
# Usage: run_cli_bench.sh BIN_DIR [WORK_DIR] [RUNS]
set -euo pipefail
bin=${1:?folder of skarvel-cli and skarvel-capture-gen}
work=${2:-$(mktemp -d)}
runs=${3:-5}
mkdir -p "$work"

gen=("$bin/skarvel-capture-gen" --beacons 32767 --obc 32767 --interval 1000)
"${gen[@]}" --stamps text --kss "$work/bench.kss" --csv "$work/bench.csv"
"${gen[@]}" --stamps mixed --kss "$work/bench_mixed.kss"
echo "capture: $(stat -c %s "$work/bench.kss") bytes, SatNOGS export: $(stat -c %s "$work/bench.csv") bytes"

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

measure() {
    local label=$1
    shift
    : > "$work/times.txt"
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$bin/skarvel-cli" --locale C "$@" > /dev/null
        cat "$work/time.txt" >> "$work/times.txt"
    done
    # The typical run: median wall and processor times; peak RSS at most.
    local wall cpu rss
    wall=$(awk '{ print $1 }' "$work/times.txt" | median)
    cpu=$(awk '{ print $2 + $3 }' "$work/times.txt" | median)
    rss=$(awk '{ print $4 }' "$work/times.txt" | sort -n | tail -n 1)
    printf '%-34s wall %5.2f s   cpu %5.2f s   peak RSS %4d MB   (median of %d)\n' \
        "$label" "$wall" "$cpu" "$((rss / 1024))" "$runs"
}

measure "capture --csv" --csv "$work/out.csv" "$work/bench.kss"
measure "capture --csv --mag" --csv "$work/out.csv" --mag "$work/out" "$work/bench.kss"
measure "mixed-stamp capture --csv --mag" --csv "$work/out.csv" --mag "$work/out" "$work/bench_mixed.kss"
measure "SatNOGS export --csv" --csv "$work/out.csv" "$work/bench.csv"
measure "SatNOGS export --csv --mag" --csv "$work/out.csv" --mag "$work/out" "$work/bench.csv"
measure "capture --tables-csv" --tables-csv "$work/out" "$work/bench.kss"
measure "capture --json" --json "$work/out.jsonl" "$work/bench.kss"
measure "capture + export, summary" "$work/bench.kss" "$work/bench.csv"
measure "capture + export --dedupe, summary" --dedupe "$work/bench.kss" "$work/bench.csv"
