# Sourced by the benchmark scripts: a scratch folder that goes when the script ends, and a
# stand-in server written in Python that prints its port first.
scratch=$(mktemp -d /tmp/qv-bench.XXXXXX)
server=
finish() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT

# start_python_server PROGRAM [ARGUMENT...]: runs the program text in the background and sets
# `port` once it has printed it.
start_python_server() {
  python3 -c "$1" "${@:2}" > "$scratch/port" &
  server=$!
  for _ in $(seq 50); do [ -s "$scratch/port" ] && break; sleep 0.1; done
  port=$(cat "$scratch/port")
}
