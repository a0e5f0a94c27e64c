# shellcheck shell=bash disable=SC2034,SC2154 # variables shared with the sourcing script
# Shell functions of the tests that start a whole program as a process of its
# own, on the display and session bus the test runs under, and find its
# windows with xdotool. The sourcing script sets `work` (its temporary
# folder, where the starts' logs go), `title` (the main window's title) and
# `hang_limit` (the seconds after which a wait is taken as hung and fails).
# Every wait polls for the state it needs; running past the hang limit fails.

started=()
starts=0

# Ends every process `start` started and waits for it.
end_started() {
  local pid
  for pid in "${started[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  started=()
}

# Says why the test fails, shows the starts' logs and ends the test.
fail() {
  echo "FAIL: $*"
  local log
  for log in "$work"/start-*.log; do
    [[ -e $log ]] || continue
    echo "--- $(basename "$log")"
    cat "$log"
  done
  exit 1
}

# Starts the command $@ in the background, its output going to the log
# `last_log`; its process id goes to `last_start`.
start() {
  last_log="$work/start-$starts.log"
  starts=$((starts + 1))
  "$@" > "$last_log" 2>&1 &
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

# Fails once process $1 has ended, saying that `what` ($2) ended with its
# status and `how` ($3).
fail_if_ended() {
  if ! running "$1"; then
    local status=0
    wait "$1" || status=$?
    fail "$2 ended with status $status $3"
  fi
}

# Polls until process $1 has its main window, answering with Return, once,
# each message the start shows before it (Lumora's notice that the
# classifiers are loaded), whose count goes to `messages_answered`; fails,
# naming `what` ($2), if the process ends first or the hang limit passes.
await_main_window() {
  local deadline=$((SECONDS + hang_limit)) answered=" " id
  messages_answered=0
  while true; do
    for id in $(windows_of "$1"); do
      is_main_window "$id" && return 0
      if [[ $answered != *" $id "* ]]; then
        xdotool windowfocus --sync "$id" key Return 2>/dev/null || true
        answered+="$id "
        messages_answered=$((messages_answered + 1))
      fi
    done
    fail_if_ended "$1" "$2" "without a main window"
    ((SECONDS < deadline)) || fail "$2 has shown no main window within $hang_limit s"
    sleep 0.1
  done
}

# Polls until process $1 shows a window and puts its id in `window`; fails,
# naming `what` ($2), if the process ends first or the hang limit passes.
await_window() {
  local deadline=$((SECONDS + hang_limit))
  while true; do
    window=$(windows_of "$1" | head -n 1)
    [[ -n $window ]] && return 0
    fail_if_ended "$1" "$2" "without a window"
    ((SECONDS < deadline)) || fail "$2 has shown no window within $hang_limit s"
    sleep 0.1
  done
}

# Polls until process $1 has ended and puts its status in `ended_status`;
# fails, naming `what` ($2), if the hang limit passes first.
await_end() {
  local deadline=$((SECONDS + hang_limit))
  while running "$1"; do
    ((SECONDS < deadline)) || fail "$2 has not ended within $hang_limit s"
    sleep 0.1
  done
  ended_status=0
  wait "$1" || ended_status=$?
  local pid remaining=()
  for pid in "${started[@]}"; do
    [[ $pid == "$1" ]] || remaining+=("$pid")
  done
  started=("${remaining[@]}")
}
