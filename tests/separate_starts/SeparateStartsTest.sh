#!/usr/bin/env bash
# Starts a program twice from one copy of its run folder, on the display and
# session bus the test runs under, as a user starts it twice on a desktop.
# Each start must map a main window of its own: once with the first start
# running, and once with the first start stopped, since no start may wait on
# an instance that does not answer.
# Usage: SeparateStartsTest.sh RUN_FOLDER PROGRAM WINDOW_TITLE HANG_LIMIT_SECONDS
# The hang limit bounds every wait for a window; running past it fails.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/ProgramWindows.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/ProgramWindows.sh"

run_folder=$1
program=$2
title=$3
hang_limit=$4

work=$(mktemp -d)
export HOME=$work/home
mkdir "$HOME"
cp -R "$run_folder" "$work/run"
cd "$work/run"

trap 'end_started; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

start ./"$program"
first=$last_start
await_main_window "$first" "the first start"
start ./"$program"
await_main_window "$last_start" "a second start beside the first"
has_main_window "$first" || fail "the first start's window went with the second start"
end_started

start ./"$program"
first=$last_start
await_main_window "$first" "the first start"
kill -STOP "$first"
start ./"$program"
await_main_window "$last_start" "a second start while the first is stopped"
end_started
echo "Both starts showed a main window of their own, also with the first one stopped."
