#!/usr/bin/env bash
# Clients come and go on the display the test runs under in four rows side
# by side, each leaving before the next of its row comes, as a test's
# programs and its queries of the display do. Every client must be taken: a
# server that resets whenever its last client leaves refuses those that come
# during the reset, which rows side by side meet within a few hundred.
set -euo pipefail
rows=4
clients_a_row=100

# Connects the clients of row $1 one after another; fails at the first that
# is refused.
connect_row() {
  local client
  for client in $(seq "$clients_a_row"); do
    xdotool getdisplaygeometry > /dev/null || { echo "FAIL: client $client of row $1 was refused"; return 1; }
  done
}

pids=()
for row in $(seq "$rows"); do
  connect_row "$row" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
((status == 0)) && echo "All $((rows * clients_a_row)) clients were taken."
exit "$status"
