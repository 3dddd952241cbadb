#!/usr/bin/env bash
# Runs every benchmark of a Release build folder: the core decoders, the readers and exports
# in-process, skarvel-cli on a full-size pass, the window (offscreen) and the trend of an
# archive range, the live link, and the mission archive beside the sqlite3 shell.
set -euo pipefail
build=${1:-build/release}
export QT_QPA_PLATFORM=offscreen
for bench in core_bench cli_export_bench ui_bench live_bench live_load_bench live_flood_bench live_cli_bench archive_live_bench; do
  echo "== $bench"
  "$build/bin/$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
done
# The trend of an archive range on a two-year archive of 1,000,000 records per kind (made once
# in the build folder); the window's peak memory in a process of its own.
echo "== trend_bench"
"$build/bin/trend_bench" --benchmark_filter=-BM_WindowPeak --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
"$build/bin/trend_bench" --benchmark_filter=BM_WindowPeak
echo "== skarvel-cli"
cmake --build "$build" --target cli_bench
echo "== mission archive"
cmake --build "$build" --target archive_bench
# The archive on a PostgreSQL server of the benchmark's own, beside psql; then the trend read
# from a copy of the two-year archive there.
echo "== mission archive on a PostgreSQL server"
cmake --build "$build" --target server_archive_bench
server=$(mktemp -d)
tests/support/postgres_server.sh start "$server/pg"
trap 'tests/support/postgres_server.sh stop "$server/pg"; rm -rf "$server"' EXIT
address=$(sed 's|/postgres$|/trend|' "$server/pg/url")
psql -q "$(cat "$server/pg/url")" -c "CREATE DATABASE trend"
echo "== trend_bench on the server"
SKARVEL_TREND_SERVER=$address "$build/bin/trend_bench" --benchmark_filter=-BM_WindowPeak --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true
