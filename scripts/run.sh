#!/usr/bin/env bash
# Starts the program from a build folder with the committed sample capture open.
set -euo pipefail
build=${1:-build/release}
if [ -x "$build/bin/skarvel-decoder" ]; then
  exec "$build/bin/skarvel-decoder" samples/pass.kss
fi
exec "$build/bin/skarvel-cli"
