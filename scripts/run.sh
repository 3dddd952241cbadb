#!/usr/bin/env bash
# Starts the window from a build folder with the committed sample capture open.
set -euo pipefail
build=${1:-build/release}
exec "$build/bin/skarvel-decoder" "$(pwd)/samples/pass.kss"
