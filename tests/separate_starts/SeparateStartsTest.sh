#!/usr/bin/env bash
# Starts a program twice from one copy of its run folder, on the display and
# session bus the test runs under, as a user starts it twice on a desktop.
# Each start must map a main window of its own: once with the first start
# running, and once with the first start stopped, since no start may wait on
# an instance that does not answer.
# Usage: SeparateStartsTest.sh RUN_FOLDER PROGRAM WINDOW_TITLE HANG_LIMIT_SECONDS
# The hang limit bounds every wait for a window; running past it fails.
set -euo pipefail

run_folder=$1
program=$2
title=$3
hang_limit=$4

work=$(mktemp -d)
export HOME=$work/home
mkdir "$HOME"
cp -R "$run_folder" "$work/run"
cd "$work/run"

started=()
end_started() {
  local pid
  for pid in "${started[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  started=()
}
trap 'end_started; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

fail() {
  echo "FAIL: $*"
  local log
  for log in "$work"/start-*.log; do
    echo "--- $(basename "$log")"
    cat "$log"
  done
  exit 1
}

# Starts the program in the background; its process id goes to `last_start`.
start() {
  ./"$program" > "$work/start-${#started[@]}.log" 2>&1 &
  last_start=$!
  started+=("$last_start")
}

# A process that has ended is a zombie until it is waited for.
running() {
  local state
  read -r _ _ state _ 2>/dev/null < "/proc/$1/stat" && [[ $state != Z ]]
}

# The mapped top-level windows of process $1, one id a line.
windows_of() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null || true
}

# Whether window $1 is a main window.
is_main_window() {
  [[ $(xdotool getwindowname "$1" 2>/dev/null) == "$title" ]]
}

# Whether process $1 has its main window mapped.
has_main_window() {
  local id
  for id in $(windows_of "$1"); do
    is_main_window "$id" && return 0
  done
  return 1
}

# Polls until process $1 has its main window, answering with Return, once,
# each message the start shows before it (Lumora's notice that the
# classifiers are loaded); fails if the process ends first or the hang limit
# passes.
await_main_window() {
  local deadline=$((SECONDS + hang_limit)) answered=" " id
  while true; do
    for id in $(windows_of "$1"); do
      is_main_window "$id" && return 0
      if [[ $answered != *" $id "* ]]; then
        xdotool windowfocus --sync "$id" key Return 2>/dev/null || true
        answered+="$id "
      fi
    done
    if ! running "$1"; then
      local status=0
      wait "$1" || status=$?
      fail "$2 ended with status $status without a main window"
    fi
    ((SECONDS < deadline)) || fail "$2 has shown no main window within $hang_limit s"
    sleep 0.1
  done
}

start
first=$last_start
await_main_window "$first" "the first start"
start
await_main_window "$last_start" "a second start beside the first"
has_main_window "$first" || fail "the first start's window went with the second start"
end_started

start
first=$last_start
await_main_window "$first" "the first start"
kill -STOP "$first"
start
await_main_window "$last_start" "a second start while the first is stopped"
end_started
echo "Both starts showed a main window of their own, also with the first one stopped."
