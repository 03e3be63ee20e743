#!/usr/bin/env bash
# Peak memory of `jobs_fetch_page` against a page of 300 MB (QV_BENCH_PAGE_MB) inside a private
# network namespace, where the stand-in site has a public documentation-range address; the
# fetch stops at its body cap, so the peak stays bounded whatever the page's size (target:
# under 100 MB resident). Skipped where private namespaces cannot be made.
set -euo pipefail

invoke=$(realpath "${1:?usage: page_fetch_memory.sh PATH-TO-qv-invoke}")
size_mb=${QV_BENCH_PAGE_MB:-300}
here=$(cd "$(dirname "$0")" && pwd)
if ! unshare --map-root-user --net --mount \
  ip link add qv-probe type veth peer name qv-probe-peer 2>/dev/null; then
  echo "[bench] page fetch memory: private network namespaces are not available, skipped"
  exit 0
fi
exec unshare --map-root-user --net --mount bash "$here/page_fetch_memory_inner.sh" "$invoke" "$size_mb"
