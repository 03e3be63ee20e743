#!/usr/bin/env bash
# Upload and restore of a large workspace database (50 MB by default, QV_BENCH_DB_MB) through
# qv-invoke against a loopback Apache with mod_dav, inside a keyring session of its own: the
# wall time of each step and its peak memory as a multiple of the database size (target: at
# most 6 x), and the restore's time as a ratio of copying the workspace's files with cp and
# flushing each of them (target: at most 1.5 x). For comparison, also its ratio to downloading
# the snapshot file with curl and flushing it: the transfer and the durable write that any
# restore needs, without the decoding, the checks or the switch. QV_BENCH_DB_MB=500 gives the
# peak memory of a restore of a 500 MB snapshot (target: under 100 MB).
set -euo pipefail

invoke=${1:?usage: webdav_snapshot.sh PATH-TO-qv-invoke}
size_mb=${QV_BENCH_DB_MB:-50}
work=$(mktemp -d /tmp/qv-webdav-bench.XXXXXX)
chmod 755 "$work"
cleanup() {
  [ -f "$work/run/httpd.pid" ] && kill "$(cat "$work/run/httpd.pid")" 2>/dev/null || true
  sleep 0.2
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/dav" "$work/run" "$work/a" "$work/b" "$work/keyring" "$work/runtime"
chmod 777 "$work/dav" "$work/run"
chmod 700 "$work/runtime"
htpasswd -bc "$work/htpasswd" bench bench-secret >/dev/null 2>&1
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
modules=/usr/lib/apache2/modules
{
  echo "Listen 127.0.0.1:$port"
  echo "ServerName 127.0.0.1"
  echo "ServerRoot $work"
  echo "PidFile $work/run/httpd.pid"
  echo "ErrorLog $work/error.log"
  echo "DefaultRuntimeDir $work/run"
  echo "Mutex file:$work/run default"
  for m in mpm_event authz_core authz_user authn_core authn_file auth_basic dav dav_fs alias; do
    echo "LoadModule ${m}_module $modules/mod_${m}.so"
  done
  [ "$(id -u)" -eq 0 ] && printf 'User www-data\nGroup www-data\n'
  echo "DavLockDB $work/run/davlock"
  echo "LimitRequestBody 0"
  echo "Alias /dav $work/dav"
  echo "<Directory $work/dav>"
  echo "  DAV On"
  echo "  AuthType Basic"
  echo "  AuthName dav"
  echo "  AuthUserFile $work/htpasswd"
  echo "  Require valid-user"
  echo "</Directory>"
} >"$work/httpd.conf"
apache2 -f "$work/httpd.conf" -k start
for _ in $(seq 100); do [ -s "$work/run/httpd.pid" ] && break; sleep 0.05; done

cat >"$work/steps.sh" <<STEPS
set -euo pipefail
# A keyring daemon of the bench's own, with a home and a runtime folder of its own: the user's
# login keyring, which may exist and be locked, is never the one it opens.
export \$(echo '' | HOME=$work/keyring XDG_DATA_HOME=$work/keyring/data gnome-keyring-daemon --unlock --components=secrets) >/dev/null
settings='{"input":{"serverUrl":"http://127.0.0.1:$port/dav","username":"bench","remotePath":"bench","syncMode":"manual","autoSyncIntervalMinutes":60,"password":"bench-secret"}}'
step() {
  local name=\$1 home=\$2; shift 2
  HOME=\$home XDG_DATA_HOME=\$home/data /usr/bin/time -f "\$name %e %M" -o "$work/times" -a "\$@" >/dev/null || [ \$? -eq 3 ]
}
HOME=$work/a XDG_DATA_HOME=$work/a/data "$invoke" update_webdav_sync_settings "\$settings" >/dev/null
HOME=$work/b XDG_DATA_HOME=$work/b/data "$invoke" update_webdav_sync_settings "\$settings" >/dev/null
db=$work/a/data/com.quorvane.desktop/workspace/tessmire.db
sqlite3 "\$db" "CREATE TABLE bench_filler(b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < $size_mb) INSERT INTO bench_filler SELECT randomblob(1048576) FROM n;"
step upload $work/a "$invoke" upload_webdav_snapshot '{}'
step restore $work/b "$invoke" restore_webdav_snapshot '{}'
step copy $work/a bash -c "cp -r $work/a/data/com.quorvane.desktop/workspace $work/copied && find $work/copied -type f -exec sync {} +"
step download $work/a bash -c "curl -sf -u bench:bench-secret -o $work/downloaded.json http://127.0.0.1:$port/dav/bench/latest.json && sync $work/downloaded.json"
STEPS
: >"$work/times"
XDG_RUNTIME_DIR=$work/runtime dbus-run-session -- bash "$work/steps.sh" 2>/dev/null
db_bytes=$(stat -c %s "$work/a/data/com.quorvane.desktop/workspace/tessmire.db")
echo "WebDAV snapshot of a $((db_bytes / 1048576)) MB database:"
while read -r name seconds peak_kib; do
  # time(1) adds "Command exited with non-zero status 3" for the restore, which ends in a restart.
  [ "$name" = Command ] && continue
  awk -v n="$name" -v s="$seconds" -v k="$peak_kib" -v d="$db_bytes" \
    'BEGIN { printf "  %-8s %6.2f s   peak memory %7.1f MB = %.2f x the database\n", n, s, k / 1024, k * 1024 / d }'
done <"$work/times"
awk '$1 == "restore" { r = $2 } $1 == "copy" { c = $2 } $1 == "download" { d = $2 }
     END { if (c > 0) printf "  restore  %.2f x the time of copying the workspace files (target: at most 1.5 x)\n", r / c
           if (d > 0) printf "  restore  %.2f x the time of downloading the snapshot with curl and flushing it\n", r / d }' \
  "$work/times"
