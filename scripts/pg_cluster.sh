#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests, kept entirely inside DIR.
#   pg_cluster.sh start DIR   initdb (once) and start it; prints the libpq conninfo
#   pg_cluster.sh env DIR     prints `export KDM_PG_CONNINFO=...` for a running cluster
#   pg_cluster.sh stop DIR    stops it (DIR is left for the caller to remove)
# The server listens on 127.0.0.1 on a free port and on a unix socket in DIR,
# trusts local connections (nothing but this machine reaches it) and runs as an
# unprivileged user: initdb refuses root, so root hands the work to `postgres`.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:-}; dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|env DIR" >&2; exit 2
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
data="$dir/data"
superuser=postgres

# Newest server installed by Debian's packages; installs them when missing.
pg_bindir() {
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
  if [ -z "$d" ] || [ ! -x "$d/initdb" ]; then
    "$here/packages.sh" postgresql libpq-dev >&2
    d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
  fi
  [ -n "$d" ] && [ -x "$d/initdb" ] || { echo "pg_cluster: no PostgreSQL server found" >&2; return 1; }
  echo "$d"
}

# Runs a server program as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

conninfo() {
  echo "host=$dir port=$(cat "$dir/port") user=$superuser dbname=postgres"
}

case "$cmd" in
start)
  bindir=$(pg_bindir)
  if [ "$(id -u)" -eq 0 ]; then
    id -u postgres >/dev/null 2>&1 || useradd --system --user-group --home-dir /var/lib/postgresql \
      --shell /bin/bash postgres
    chown postgres: "$dir"
  fi
  if [ ! -f "$data/PG_VERSION" ]; then
    as_owner "$bindir/initdb" -D "$data" -U "$superuser" -A trust -E UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  # A free port: start from a spot drawn from the process id so parallel runs rarely meet,
  # and move on when the server cannot bind it.
  port=$(( 20000 + ($$ * 7) % 20000 ))
  for _ in $(seq 1 20); do
    while ! port_free "$port"; do port=$((port + 1)); done
    echo "$port" >"$dir/port"
    if as_owner "$bindir/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=60" \
        start >/dev/null 2>&1; then
      conninfo
      exit 0
    fi
    port=$((port + 1))
  done
  echo "pg_cluster: the server did not start; its log:" >&2
  tail -20 "$dir/server.log" >&2 || true
  exit 1
  ;;
env)
  [ -f "$dir/port" ] || { echo "pg_cluster: no cluster in $dir" >&2; exit 1; }
  echo "export KDM_PG_CONNINFO='$(conninfo)'"
  ;;
stop)
  if [ -f "$data/postmaster.pid" ]; then
    bindir=$(pg_bindir)
    as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null
  fi
  ;;
*)
  echo "usage: $0 start|stop|env DIR" >&2; exit 2
  ;;
esac
