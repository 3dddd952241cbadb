#!/usr/bin/env bash
# Runs a test program in a network of its own, where it may take its loopback link down to
# play a dead peer. Where the system allows no such network, the program runs as it is and
# skips what needs one.
set -euo pipefail
if unshare -rn true 2>/dev/null && command -v ip >/dev/null; then
    exec unshare -rn sh -c 'ip link set lo up && SKARVEL_PRIVATE_NETWORK=1 exec "$@"' sh "$@"
fi
exec "$@"
