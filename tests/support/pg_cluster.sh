#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests that run against the database server.
#   cluster.sh start DIR   makes a new cluster in DIR and starts it, listening only on a socket in DIR
#   cluster.sh stop DIR    stops it and removes DIR
#   cluster.sh restart DIR restarts the server of DIR (its sessions end, as in an office's restart)
#   cluster.sh down DIR    stops the server of DIR and keeps the cluster; cluster.sh up DIR starts it again
#   cluster.sh standby DIR PRIMARY   makes DIR a streaming standby of the cluster in PRIMARY (pg_basebackup -R)
#                          and starts it, listening on a socket in DIR
#   cluster.sh promote DIR makes the standby in DIR a primary
# With QINGHE_PG_PORT set, start also listens on that port of 127.0.0.1 (no SSL), for the tests
# of what a network connection shows. With QINGHE_PG_PASSWORD set, every login needs a password
# (scram-sha-256), the superuser's being that one. With QINGHE_PG_DURABLE set, the cluster keeps
# the server's durable defaults (fsync, synchronous commit), as an office's does: for benchmarks.
# The server refuses to run as root: when the tests run as root, the cluster belongs to an
# unprivileged system user (nobody). The role "qinghe" is its superuser; the socket is reached
# without a password (the folder is the cluster's own).
set -euo pipefail
action="$1"
dir="$2"
bin="${QINGHE_PG_BIN:-/usr/lib/postgresql/15/bin}"

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$action" in
  standby)
    primary="$3"
    stop
    mkdir -p "$dir"
    chmod 700 "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown nobody "$dir"; fi
    as_owner "$bin/pg_basebackup" -D "$dir/data" -h "$primary" -p "${QINGHE_PG_PORT:-5432}" -U qinghe -R -X stream -c fast \
      >"$dir/basebackup.log" 2>&1 || { cat "$dir/basebackup.log" >&2; exit 1; }
    # The primary's settings came with the copy: only where it listens is its own.
    cat >>"$dir/data/postgresql.conf" <<CONF
unix_socket_directories = '$dir'
listen_addresses = ''
CONF
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null ||
      { cat "$dir/server.log" >&2; exit 1; }
    chmod 755 "$dir"
    ;;
  promote)
    as_owner "$bin/pg_ctl" -D "$dir/data" -w -t 60 promote >/dev/null
    ;;
  start)
    stop
    mkdir -p "$dir"
    chmod 700 "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown nobody "$dir"; fi
    auth=(-A trust)
    if [ -n "${QINGHE_PG_PASSWORD:-}" ]; then
      printf '%s\n' "$QINGHE_PG_PASSWORD" >"$dir/pw"
      chmod 600 "$dir/pw"
      if [ "$(id -u)" -eq 0 ]; then chown nobody "$dir/pw"; fi
      auth=(-A scram-sha-256 --pwfile="$dir/pw")
    fi
    as_owner "$bin/initdb" -D "$dir/data" "${auth[@]}" -U qinghe -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    rm -f "$dir/pw"
    # No TCP at all: the socket in the cluster's folder is the only way in. Durability is not
    # wanted from a cluster that lives for one test run. Written into the cluster's settings, so
    # that a restart (up, restart) keeps them.
    listen=""
    if [ -n "${QINGHE_PG_PORT:-}" ]; then listen="127.0.0.1"; fi
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '$listen'
port = ${QINGHE_PG_PORT:-5432}
unix_socket_directories = '$dir'
max_connections = 200
CONF
    if [ -z "${QINGHE_PG_DURABLE:-}" ]; then
      cat >>"$dir/data/postgresql.conf" <<CONF
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
    fi
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null ||
      { cat "$dir/server.log" >&2; exit 1; }
    # The tests run as root and reach the socket through a folder root may always enter.
    chmod 755 "$dir"
    if [ -z "${QINGHE_PG_PASSWORD:-}" ]; then
      # The tests work as an ordinary role with a password, as a workstation does: "qh_tester" may
      # create databases (each test makes its own) and nothing more. Its password is made here and
      # kept beside the socket; only the superuser, for the tests' administration, needs none.
      head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' >"$dir/tester.pw"
      as_owner "$bin/psql" -h "$dir" -p "${QINGHE_PG_PORT:-5432}" -U qinghe -d postgres -qAt -v ON_ERROR_STOP=1 -v pw="$(cat "$dir/tester.pw")" \
        >/dev/null <<'SQL'
create role qh_tester login createdb password :'pw';
SQL
      cat >"$dir/data/pg_hba.conf" <<HBA
local all qinghe trust
local replication qinghe trust
host all qinghe 127.0.0.1/32 trust
local all all scram-sha-256
HBA
      as_owner "$bin/pg_ctl" -D "$dir/data" reload >/dev/null
    fi
    ;;
  stop)
    stop
    ;;
  restart)
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w -t 60 restart >/dev/null
    ;;
  down)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
    ;;
  up)
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null
    ;;
  *)
    echo "usage: $0 start|stop|restart|down|up|promote DIR, or standby DIR PRIMARY" >&2
    exit 2
    ;;
esac
