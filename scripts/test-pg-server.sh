#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL server of a test run.
#   test-pg-server.sh start STATE   initdb in a new temporary folder, start on a free
#                                   port of 127.0.0.1, write the connection text of its
#                                   maintenance database to STATE.url
#   test-pg-server.sh stop STATE    stop it and remove its folder
# As root the server runs as the "postgres" user of Debian's package (initdb and
# pg_ctl refuse root); otherwise as the calling user.
set -euo pipefail

action=${1:?start or stop}
state=${2:?state file prefix}

bindir=${PG_BINDIR:-}
if [ -z "$bindir" ]; then
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] && bindir=$d
  done
fi

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  local folder=$1
  if [ -f "$folder/data/postmaster.pid" ]; then
    as_server_user "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
}

case "$action" in
start)
  if [ -z "$bindir" ]; then
    echo "PostgreSQL не установлен (нет initdb): запустите scripts/install-deps.sh" >&2
    exit 1
  fi
  # A server left by an interrupted run goes first.
  if [ -f "$state.dir" ]; then
    stop_server "$(cat "$state.dir")"
    rm -f "$state.dir" "$state.url"
  fi
  folder=$(mktemp -d -t sarnelo-pg.XXXXXX)
  echo "$folder" > "$state.dir"
  trap 'stop_server "$folder"; rm -f "$state.dir" "$state.url"' ERR
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$folder"
  fi
  chmod 700 "$folder"
  as_server_user "$bindir/initdb" -D "$folder/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
    --no-sync >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; false; }
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  opts="-p $port -k $folder -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
  opts="$opts -c full_page_writes=off -c max_connections=200 -c lc_messages=C"
  as_server_user "$bindir/pg_ctl" -D "$folder/data" -o "$opts" -l "$folder/server.log" -w -t 60 start \
    >/dev/null || { cat "$folder/server.log" >&2; false; }
  echo "postgresql://postgres@127.0.0.1:$port/postgres" > "$state.url"
  echo "Сервер PostgreSQL для тестов: $(cat "$state.url")"
  ;;
stop)
  if [ -f "$state.dir" ]; then
    stop_server "$(cat "$state.dir")"
  fi
  rm -f "$state.dir" "$state.url"
  ;;
*)
  echo "usage: $0 start|stop STATE" >&2
  exit 2
  ;;
esac
