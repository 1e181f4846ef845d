#!/usr/bin/env bash
# Three operators of one office, each an ordinary account in one group, share one data folder
# (install -d -g GROUP -m 2770). Each must open the database after the administrator changed
# its key, after a compaction and after a restore, whoever of them ran it.
#
#   shared_office_folder.sh QINGHE_ADMIN
#
# Needs root (it makes the accounts and the group, and removes them again, whatever happens);
# exits 77 (skipped) without root or without useradd.
set -euo pipefail
admin="${1:?usage: $0 path-of-qinghe-admin}"

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: making the operators' accounts needs root"
  exit 77
fi
for tool in useradd groupadd userdel groupdel runuser; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

tag="qh$$"
group="${tag}office"
users=("${tag}a" "${tag}b" "${tag}c")
work="$(mktemp -d /tmp/qinghe-office.XXXXXX)"

cleanup() {
  for u in "${users[@]}"; do userdel "$u" >/dev/null 2>&1 || true; done
  groupdel "$group" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

groupadd "$group"
for u in "${users[@]}"; do
  useradd --no-create-home --no-user-group --gid users --groups "$group" --shell /bin/sh "$u"
done

chmod 0755 "$work"
# The program itself, where every account can run it.
install -m 0755 "$admin" "$work/qinghe-admin"
data="$work/data"
install -d -g "$group" -m 2770 "$data"
for u in "${users[@]}"; do install -d -o "$u" -g users -m 0700 "$work/home-$u"; done

# Runs qinghe-admin as an operator, with the office's folder and a home of the operator's own.
as() {
  local user="$1"
  shift
  runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$work/home-$user" XDG_RUNTIME_DIR="$work/home-$user" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen QINGHE_DATA_DIR="$data" sh -c 'umask 022; exec "$0" "$@"' "$work/qinghe-admin" "$@"
}

failed=0
everyone_opens() {
  local step="$1"
  for u in "${users[@]}"; do
    if out="$(as "$u" check 2>&1)"; then
      echo "ok: $u opens the database $step"
    else
      echo "FAILED: $u cannot open the database $step:"
      echo "$out" | sed 's/^/    /'
      failed=1
    fi
  done
  ls -l "$data" | sed 's/^/    /'
}
step() {
  echo "--- $*"
  if ! as "$@"; then
    echo "FAILED: $*"
    exit 1
  fi
}

step "${users[0]}" init "$data/home.qhd"
everyone_opens "as delivered"
step "${users[0]}" rekey --random
everyone_opens "after rekey --random"
step "${users[1]}" compact
everyone_opens "after compact"
step "${users[2]}" backup --auto
backup="$(ls "$work/home-${users[2]}"/qhbak/*.qhb)"
# A backup is its maker's own file: the operator who restores hands it over first.
install -o "${users[0]}" -m 0600 "$backup" "$work/home-${users[0]}/restore.qhb"
step "${users[0]}" restore "$work/home-${users[0]}/restore.qhb"
everyone_opens "after a restore"

key_mode="$(stat -c '%a %G' "$data/home.key")"
db_mode="$(stat -c '%a %G' "$data/home.qhd")"
echo "home.key: $key_mode   home.qhd: $db_mode"
[ "$key_mode" = "640 $group" ] || { echo "FAILED: home.key should be 640 $group"; failed=1; }
[ "$db_mode" = "660 $group" ] || { echo "FAILED: home.qhd should be 660 $group"; failed=1; }
exit "$failed"
