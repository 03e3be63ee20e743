#!/usr/bin/env bash
# Runs the given test program inside private network and mount namespaces, with a hosts file of
# its own and a second network namespace for the sites behind a virtual link: there the
# documentation-range and private addresses live, on another host as far as the program can
# tell (QV_TEST_SITE_NETNS names it for the servers of the tests). Exits 77 (skipped) where such
# namespaces cannot be made; the page fetch's guard is never widened to let its tests reach the
# ordinary loopback address, or an address of this machine, instead.
set -euo pipefail

if ! unshare --map-root-user --net --mount \
  ip link add qv-probe type veth peer name qv-probe-peer 2>/dev/null; then
  echo "[page-fetch] private network namespaces with a virtual link are not available here: skipped" >&2
  exit 77
fi

QV_SITE_NETWORK_SCRIPT="$(cd "$(dirname "$0")" && pwd)/site_network.sh"
export QV_SITE_NETWORK_SCRIPT
exec unshare --map-root-user --net --mount bash -c '
  set -euo pipefail
  ip link set lo up
  source "$QV_SITE_NETWORK_SCRIPT"
  start_site_network 203.0.113.7 172.32.0.1 10.0.0.5
  work=$(mktemp -d)
  trap "kill $sites; rm -rf $work" EXIT
  export QV_TEST_SITE_NETNS=/proc/$sites/ns/net
  printf "127.0.0.1 localhost\n203.0.113.7 public.example graduate-jobs.example\n10.0.0.5 sneaky.example\n" \
    > "$work/hosts"
  mount --bind "$work/hosts" /etc/hosts
  # A certificate authority of the run stands in for the system store, so the site double is
  # trusted the way the real site is, with no certificate option of its own.
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=Test Authority" -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -subj "/CN=graduate-jobs.example" -keyout "$work/site.key" -out "$work/site.csr" 2>/dev/null
  printf "subjectAltName=DNS:graduate-jobs.example\nbasicConstraints=CA:FALSE\n" > "$work/site.ext"
  openssl x509 -req -in "$work/site.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
    -CAcreateserial -days 2 -extfile "$work/site.ext" -out "$work/site.pem" 2>/dev/null
  mount --bind "$work/ca.pem" /etc/ssl/certs/ca-certificates.crt
  QV_PRIVATE_NETWORK=1 QV_TEST_SITE_CERT="$work/site.pem" QV_TEST_SITE_KEY="$work/site.key" "$@"
' run-in-private-network "$@"
