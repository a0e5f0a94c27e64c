#!/usr/bin/env bash
# Runs a command on a virtual display of its own and returns its status.
# Xvfb picks the display number itself (-displayfd), taking its lock file
# exclusively, so suites started side by side never race for one number, as
# they can with xvfb-run's guess of a free one: there the loser's programs
# meet the winner's server, which refuses them ("cannot open display").
# Usage: WithOwnDisplay.sh [-s SERVER_ARGUMENTS] COMMAND [ARGUMENT...]
set -euo pipefail

server_arguments="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_arguments=$2
  shift 2
fi

work=$(mktemp -d)
server=""
end_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap end_server EXIT
trap 'exit 1' HUP INT TERM

mkfifo "$work/display"
# The server does not reset when its last client leaves (-noreset): a client
# that comes during a reset is refused, as a program a test starts right
# after ending the last one, or its first one after a query of the display.
# shellcheck disable=SC2086 # the server's arguments are words of their own
Xvfb -displayfd 3 -nolisten tcp -noreset $server_arguments 3> "$work/display" 2> "$work/server.log" &
server=$!
# The server writes its number once it takes connections; an end of the
# pipe without one is a server that did not start.
if ! read -r number < "$work/display"; then
  echo "The virtual display did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi

status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
