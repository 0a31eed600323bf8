# Sourced by the scripts that start a display server for the tests.

# await_start NAME PID LOG CHECK [ARGS...]: waits until CHECK succeeds, which
# tells that NAME (process PID) has started. Polls for 10 seconds at most and
# stops early when the process ends; where CHECK never succeeded, prints the
# failure and NAME's log, and exits 1.
await_start() {
  local name=$1 pid=$2 log=$3
  shift 3
  for _ in $(seq 100); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  "$@" && return 0
  echo "FAIL: $name did not start"
  cat "$log"
  exit 1
}
