#!/usr/bin/env bash
# Times skarvel-cli on a capture of 32,767 beacon and 32,767 OBC frames and on a SatNOGS
# export of the same frames: wall time, processor time (user + system, which other load on
# the machine disturbs less) and peak memory, each the best of several runs.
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

measure() {
    local label=$1
    shift
    local best_wall="" best_cpu="" best_rss=""
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$bin/skarvel-cli" --locale C "$@" > /dev/null
        read -r wall user system rss < "$work/time.txt"
        cpu=$(awk "BEGIN{print $user + $system}")
        if [ -z "$best_wall" ] || awk "BEGIN{exit !($wall < $best_wall)}"; then best_wall=$wall; fi
        if [ -z "$best_cpu" ] || awk "BEGIN{exit !($cpu < $best_cpu)}"; then best_cpu=$cpu; fi
        if [ -z "$best_rss" ] || [ "$rss" -lt "$best_rss" ]; then best_rss=$rss; fi
    done
    printf '%-34s wall %5.2f s   cpu %5.2f s   peak RSS %4d MB\n' "$label" "$best_wall" "$best_cpu" "$((best_rss / 1024))"
}

measure "capture --csv" --csv "$work/out.csv" "$work/bench.kss"
measure "capture --csv --mag" --csv "$work/out.csv" --mag "$work/out" "$work/bench.kss"
measure "mixed-stamp capture --csv --mag" --csv "$work/out.csv" --mag "$work/out" "$work/bench_mixed.kss"
measure "SatNOGS export --csv" --csv "$work/out.csv" "$work/bench.csv"
measure "SatNOGS export --csv --mag" --csv "$work/out.csv" --mag "$work/out" "$work/bench.csv"
