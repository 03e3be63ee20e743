# Sourced inside a private network namespace. start_site_network ADDRESS… starts a second network
# namespace for the sites (its holder's process id in $sites; the caller kills it at exit),
# joins the two by a virtual link, routes everything there, and puts the addresses on the
# sites' own loopback device: they then belong to another host, not to this machine.
start_site_network() {
  unshare --net sleep infinity &
  sites=$!
  while [[ $(readlink /proc/$sites/ns/net) == $(readlink /proc/self/ns/net) ]]; do sleep 0.01; done
  ip link add qv-here type veth peer name qv-sites
  ip link set qv-sites netns "$sites"
  ip addr add 10.200.0.1/30 dev qv-here
  ip link set qv-here up
  ip route add default via 10.200.0.2
  nsenter --net=/proc/$sites/ns/net bash -c '
    set -euo pipefail
    ip link set lo up
    ip addr add 10.200.0.2/30 dev qv-sites
    ip link set qv-sites up
    for address in "$@"; do ip addr add "$address/32" dev lo; done' start-site-network "$@"
}
