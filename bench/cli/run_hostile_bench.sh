#!/usr/bin/env bash
# Time and peak memory of skarvel-cli reading each hostile input of the capture generator at
# 64 and 256 MiB (the readers' bound): every reader must take time and memory in proportion
# to the file. One run each; the files are made in WORK_DIR and removed afterwards.
# Usage: run_hostile_bench.sh BIN_DIR [WORK_DIR] [SIZES_MIB]
set -euo pipefail
bin=${1:?folder of skarvel-cli and skarvel-capture-gen}
work=${2:-$(mktemp -d)}
sizes=${3:-64 256}
mkdir -p "$work"

for size in $sizes; do
    for kind in line-ends short-lines fends giant-frame giant-line; do
        case $kind in fends|giant-frame) suffix=.kss ;; *) suffix=.csv ;; esac
        file="$work/$kind$suffix"
        "$bin/skarvel-capture-gen" --hostile "$kind" --size "$size" --out "$file"
        # Files that hold no frame of their kind end in status 1, their message on standard error.
        /usr/bin/time -f "%e %M" -o "$work/time.txt" "$bin/skarvel-cli" "$file" > "$work/log.txt" 2>&1 || true
        # time puts "Command exited with non-zero status" before its figures.
        read -r wall rss < <(tail -n 1 "$work/time.txt")
        printf '%-12s %4d MiB   %6.2f s   peak RSS %5d MB   %s\n' "$kind" "$size" "$wall" "$((rss / 1024))" \
            "$(head -n 3 "$work/log.txt" | tr '\n' ' ')"
        rm -f "$file"
    done
done
