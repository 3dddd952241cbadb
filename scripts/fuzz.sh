#!/usr/bin/env bash
# Runs the fuzz targets one after another, each for a bounded time (the machine is shared:
# never two at once). Usage: scripts/fuzz.sh <build dir> [target ...]
#   FUZZ_SECONDS  time per target, default 60
#   FUZZ_RUNS     stop a target earlier after this many executions, default no limit
# The grown corpus and any crashing input stay in the build folder; a crash makes the run
# fail and names the input, which then belongs in fuzz/regressions/<target>/.
set -uo pipefail

build_dir=$(cd "${1:?usage: scripts/fuzz.sh <build dir> [target ...]}" && pwd)
shift
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
runs=${FUZZ_RUNS:--1}

# target and the longest input worth trying: a few frames for the frame parsers, several
# frames for the file readers, more than one oversized frame for the stream assembler.
declare -A max_len=(
  [base64_decode]=512
  [frame_decoders]=400
  [obc_frame]=160
  [beacon_frame]=400
  [reader_agreement]=300
  [kiss_file_reader]=4096
  [satnogs_reader]=4096
  [config_reader]=1024
  [kiss_stream]=12000
)
order=(base64_decode frame_decoders obc_frame beacon_frame reader_agreement kiss_file_reader satnogs_reader config_reader kiss_stream)
targets=("${@:-${order[@]}}")

# The readers take files: keep the per-input file in memory where there is room for it.
[ -w /dev/shm ] && export TMPDIR=/dev/shm

summary=$build_dir/fuzz-runs/summary.txt
mkdir -p "$build_dir/fuzz-runs"
: >"$summary"
failed=0
for target in "${targets[@]}"; do
  [ -n "${max_len[$target]:-}" ] || { echo "unknown fuzz target: $target" >&2; exit 2; }
  work=$build_dir/fuzz-runs/corpus/$target
  artifacts=$build_dir/fuzz-runs/artifacts/$target
  log=$build_dir/fuzz-runs/$target.log
  mkdir -p "$work" "$artifacts"
  inputs=("$work" "$root/fuzz/corpus/$target")
  [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target")
  # Words the parser compares against inside Qt, where the fuzzer cannot see the comparison.
  options=()
  [ -f "$root/fuzz/dictionaries/$target.dict" ] && options+=(-dict="$root/fuzz/dictionaries/$target.dict")

  echo "== $target (${seconds}s, max_len ${max_len[$target]})"
  "$build_dir/bin/${target}_fuzz" "${inputs[@]}" \
      -max_len="${max_len[$target]}" -max_total_time="$seconds" -runs="$runs" \
      -artifact_prefix="$artifacts/" -print_final_stats=1 "${options[@]}" >"$log" 2>&1
  status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  elapsed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ]; then
    failed=1
    line="$target: FAILED (exit $status), see $log; input: $(ls -t "$artifacts" | head -n 1)"
    tail -n 30 "$log"
  else
    line="$target: ${executions:-?} executions in ${elapsed:-?} s"
  fi
  echo "$line" | tee -a "$summary"
done
exit $failed
