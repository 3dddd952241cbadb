#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; skips what is there.
set -euo pipefail
# qt6-httpserver-dev serves the forwarding tests; its CMake package needs qt6-websockets-dev too.
# linux-perf gives the command-line benchmark its instruction counts; libcurl sends the forwarded frames;
# SQLite holds the mission archive, and its shell is the archive benchmark's yardstick; PostgreSQL
# holds a shared one (libpq found through pkg-config), and the tests start a server of their own.
packages=(g++ cmake ninja-build make qt6-base-dev libqcustomplot-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth time clang libclang-rt-14-dev iproute2 python3-pandas qt6-httpserver-dev
          qt6-websockets-dev linux-perf libcurl4-openssl-dev libsqlite3-dev sqlite3
          pkg-config libpq-dev postgresql)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
