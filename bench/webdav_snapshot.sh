#!/usr/bin/env bash
# Upload and restore of a large workspace database through qv-invoke against a loopback Apache
# with mod_dav, inside a keyring session of its own, at 50 MB and at 500 MB (or at the one size
# QV_BENCH_DB_MB names), in QV_BENCH_ROUNDS rounds (3): the median wall time and the peak memory
# of each step; the upload's time as a ratio of curl PUTs of the same snapshot bytes to the same
# server, and the restore's as a ratio of a curl download of the snapshot with a flush (targets:
# at most 1.25 x each); the upload's peak memory (target: under 64 MB whatever the size) and the
# restore's (under 100 MB); each with whether its target is met.
set -euo pipefail

invoke=${1:?usage: webdav_snapshot.sh PATH-TO-qv-invoke}
if [ -z "${QV_BENCH_DB_MB:-}" ]; then
  for size in 50 500; do QV_BENCH_DB_MB=$size bash "$0" "$invoke"; done
  exit 0
fi
size_mb=$QV_BENCH_DB_MB
rounds=${QV_BENCH_ROUNDS:-3}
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
# login keyring, which may exist and be locked, is never the one it opens. Its bus name is waited
# for: a call before the daemon owns it would start a second daemon through D-Bus activation.
export \$(echo '' | HOME=$work/keyring XDG_DATA_HOME=$work/keyring/data gnome-keyring-daemon --unlock --components=secrets) >/dev/null
gdbus wait --session --timeout 30 org.freedesktop.secrets
settings='{"input":{"serverUrl":"http://127.0.0.1:$port/dav","username":"bench","remotePath":"bench","syncMode":"manual","autoSyncIntervalMinutes":60,"password":"bench-secret"}}'
step() {
  local name=\$1 home=\$2; shift 2
  # Each step starts with nothing left to write to the disk: the files the steps before it wrote
  # (a restore's database, the server's copies, curl's download) would otherwise be written out
  # by the first flush this step makes (a settings record's), and be counted as its own.
  sync
  HOME=\$home XDG_DATA_HOME=\$home/data /usr/bin/time -f "\$name %e %M" -o "$work/times" -a "\$@" >/dev/null || [ \$? -eq 3 ]
}
HOME=$work/a XDG_DATA_HOME=$work/a/data "$invoke" update_webdav_sync_settings "\$settings" >/dev/null
# The filler goes into a workspace database: a database of other tables is refused as not one.
HOME=$work/a XDG_DATA_HOME=$work/a/data "$invoke" list_documents '{}' >/dev/null
db=$work/a/data/com.quorvane.desktop/workspace/tessmire.db
sqlite3 "\$db" "CREATE TABLE bench_filler(b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < $size_mb) INSERT INTO bench_filler SELECT randomblob(1048576) FROM n;"
# Rounds of all four steps, so that a change of the machine's load meets them alike; each figure
# is the median of its rounds. Every restore goes into a new, empty workspace, as the first would.
for round in \$(seq $rounds); do
  step upload $work/a "$invoke" upload_webdav_snapshot '{}'
  rm -rf $work/b
  HOME=$work/b XDG_DATA_HOME=$work/b/data "$invoke" update_webdav_sync_settings "\$settings" >/dev/null
  step restore $work/b "$invoke" restore_webdav_snapshot '{}'
  step download $work/a bash -c "curl -sf -u bench:bench-secret -o $work/downloaded.json http://127.0.0.1:$port/dav/bench/latest.json && sync $work/downloaded.json"
  # The upload sends its snapshot twice, to a new numbered file and over latest.json: so does
  # curl, to a name new in each round and over one that the rounds after the first replace.
  step put $work/a bash -c "for name in curl-put-\$round.json curl-latest.json; do curl -sf -u bench:bench-secret -H 'Content-Type: application/octet-stream' -T $work/downloaded.json http://127.0.0.1:$port/dav/bench/\\\$name || exit 1; done"
done
STEPS
: >"$work/times"
XDG_RUNTIME_DIR=$work/runtime dbus-run-session -- bash "$work/steps.sh" 2>/dev/null
db_bytes=$(stat -c %s "$work/a/data/com.quorvane.desktop/workspace/tessmire.db")
echo "WebDAV snapshot of a $((db_bytes / 1048576)) MB database (median of $rounds rounds):"
# time(1) adds "Command exited with non-zero status 3" for the restore, which ends in a restart.
grep -v '^Command' "$work/times" | sort -k1,1 -k2,2n | awk -v d="$db_bytes" '
  function verdict(ok) { return ok ? "met" : "NOT met" }
  { seconds[$1, ++n[$1]] = $2; if ($3 > peak[$1]) peak[$1] = $3 }
  END {
    for (name in n) median[name] = seconds[name, int((n[name] + 1) / 2)]
    split("upload restore download put", order, " ")
    for (i = 1; i <= 4; i++) {
      name = order[i]
      printf "  %-8s %6.2f s   peak memory %7.1f MB = %.2f x the database", name, median[name],
             peak[name] / 1024, peak[name] * 1024 / d
      if (name == "upload") printf " (target: under 64 MB: %s)", verdict(peak[name] < 64 * 1024)
      if (name == "restore") printf " (target: under 100 MB: %s)", verdict(peak[name] < 100 * 1024)
      printf "\n"
    }
    u = median["upload"] / median["put"]
    r = median["restore"] / median["download"]
    printf "  upload   %.2f x the time of curl putting the same two files (target: at most 1.25 x: %s)\n", u, verdict(u <= 1.25)
    printf "  restore  %.2f x the time of a curl download of the snapshot with a flush (target: at most 1.25 x: %s)\n", r, verdict(r <= 1.25)
  }'
