#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests:
#   postgres_server.sh start FOLDER   makes a cluster in a temporary folder, starts it on a free
#                                     local port and writes its address to FOLDER/url
#   postgres_server.sh kill FOLDER    stops it at once, as a crash would, keeping the cluster
#   postgres_server.sh restart FOLDER starts it again on its port
#   postgres_server.sh stop FOLDER    stops it and removes the cluster and FOLDER
# The server refuses to run as root, so as root it runs as the postgres user, in a folder under
# the system's temporary folder, which that user can reach wherever the build stands.
set -euo pipefail
action=$1
folder=$2
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
as_owner=()
[ "$(id -u)" -eq 0 ] && as_owner=(runuser -u postgres --)

case "$action" in
start)
  "$0" stop "$folder" 2>/dev/null || true
  mkdir -p "$folder"
  cluster=$(mktemp -d /tmp/skarvel-postgres.XXXXXX)
  echo "$cluster" >"$folder/cluster"
  [ "$(id -u)" -eq 0 ] && chown postgres "$cluster"
  "${as_owner[@]}" "$bin/initdb" -D "$cluster/data" -U skarvel -A trust --no-sync -E UTF8 --locale=C.UTF-8 \
    >"$cluster/initdb.log"
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' >"$folder/port"
  "$0" restart "$folder"
  echo "postgresql://skarvel@127.0.0.1:$(cat "$folder/port")/postgres" >"$folder/url"
  ;;
restart)
  cluster=$(cat "$folder/cluster")
  "${as_owner[@]}" "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -o \
    "-p $(cat "$folder/port") -k '' -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null
  ;;
kill)
  "${as_owner[@]}" "$bin/pg_ctl" -D "$(cat "$folder/cluster")/data" -m immediate -w stop >/dev/null
  ;;
stop)
  if [ -f "$folder/cluster" ]; then
    cluster=$(cat "$folder/cluster")
    "${as_owner[@]}" "$bin/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$cluster"
  fi
  rm -rf "$folder"
  ;;
*)
  echo "usage: postgres_server.sh start|kill|restart|stop FOLDER" >&2
  exit 2
  ;;
esac
