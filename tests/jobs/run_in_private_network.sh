#!/usr/bin/env bash
# Runs the given test program inside private network and mount namespaces: only a loopback
# device, carrying documentation-range and private addresses besides 127.0.0.1, and a hosts file
# of its own. Exits 77 (skipped) where such namespaces cannot be made; the page fetch's guard is
# never widened to let its tests reach the ordinary loopback address instead.
set -euo pipefail

if ! unshare --map-root-user --net --mount true 2>/dev/null; then
  echo "[page-fetch] private network namespaces are not available here: skipped" >&2
  exit 77
fi

exec unshare --map-root-user --net --mount bash -c '
  set -euo pipefail
  ip link set lo up
  for address in 203.0.113.7 172.32.0.1 10.0.0.5; do ip addr add "$address/32" dev lo; done
  hosts=$(mktemp)
  trap "rm -f $hosts" EXIT
  printf "127.0.0.1 localhost\n203.0.113.7 public.example\n10.0.0.5 sneaky.example\n" > "$hosts"
  mount --bind "$hosts" /etc/hosts
  QV_PRIVATE_NETWORK=1 "$@"
' run-in-private-network "$@"
