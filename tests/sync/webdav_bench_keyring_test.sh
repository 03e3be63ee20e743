#!/usr/bin/env bash
# The WebDAV bench runs for a user whose own login keyring exists and is locked: its keyring
# daemon must open one of its own, not that one. Arguments: qv-invoke, the bench script.
set -euo pipefail
invoke=${1:?qv-invoke} bench=${2:?bench script}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A login keyring under the user's home with a password the bench does not know: locked for it.
# The daemon's --unlock returns before it owns its bus name, and a call made before that starts
# a second daemon through D-Bus activation, which cannot open the keyring: so wait for the name.
HOME=$home XDG_DATA_HOME=$home/.local/share dbus-run-session -- bash -c \
  'export $(printf locked-pw | gnome-keyring-daemon --unlock --components=secrets) >/dev/null &&
   gdbus wait --session --timeout 30 org.freedesktop.secrets &&
   echo v | secret-tool store --label seed seed seed' 2>/dev/null
[ -f "$home/.local/share/keyrings/login.keyring" ] || { echo "no login keyring made"; exit 1; }
output=$(HOME=$home QV_BENCH_DB_MB=1 bash "$bench" "$invoke" 2>&1) || {
  echo "the bench failed: $output"
  exit 1
}
grep -q '^  restore ' <<<"$output" || { echo "no restore figure: $output"; exit 1; }
