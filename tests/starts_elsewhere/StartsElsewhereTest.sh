#!/usr/bin/env bash
# Starts a program from a copy of its run folder as a desktop launcher or a
# terminal in the home folder does: from the home folder, once by the
# program's full path and once through a symbolic link to it. Each start must
# map its main window with the run folder's files found: the start picture
# and the icon, Lumora's shipped preferences and classifiers copied into its
# new settings folder, Cavitra's cyst classifier read without a message.
# Then the run folder loses its main window's interface file: a start shows a
# message window instead, names the file and the places looked in, and ends
# with a failure status once the message is answered.
# Usage: StartsElsewhereTest.sh RUN_FOLDER PROGRAM WINDOW_TITLE HANG_LIMIT_SECONDS
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/ProgramWindows.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/ProgramWindows.sh"

run_folder=$1
program=$2
title=$3
hang_limit=$4

work=$(mktemp -d)
trap 'end_started; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
export HOME=$work/home
mkdir "$HOME" "$work/bin"
cp -R "$run_folder" "$work/run"
ln -s "$work/run/$program" "$work/bin/$program"
cd "$HOME"

# The start logged in `last_log` found the start picture and the icon.
found_picture_and_icon() {
  ! grep -E "The start picture .* could not be shown|The program icon .* could not be read" "$last_log"
}

# Starts the program by the path $1 and checks its window and files.
start_from_home() {
  local what="a start by $1 from the home folder"
  start "$1"
  await_main_window "$last_start" "$what"
  found_picture_and_icon || fail "$what did not find its start picture or icon"
  case $program in
    lumora)
      cmp -s "$work/run/preferences.xml" "$HOME/.zelvora/preferences.xml" ||
        fail "$what did not copy the shipped preferences into its settings folder"
      local classifier
      for classifier in "$work"/run/classifier/A/*; do
        cmp -s "$classifier" "$HOME/.zelvora/A/$(basename "$classifier")" ||
          fail "$what did not copy the default classifier $(basename "$classifier")"
      done
      ;;
    cavitra)
      ((messages_answered == 0)) || fail "$what showed $messages_answered messages: its cyst classifier was not read"
      ;;
  esac
  end_started
  rm -rf "$HOME"/.[!.]*
}

start_from_home "$work/run/$program"
start_from_home "$work/bin/$program"

rm "$work/run/Glade/interfaz.glade"
start "$work/bin/$program"
await_window "$last_start" "a start without the interface file"
is_main_window "$window" && fail "a start without the interface file showed its main window"
for looked in "$HOME/Glade/interfaz.glade" "$work/run/Glade/interfaz.glade"; do
  grep -qF "as $looked" "$last_log" || fail "the start without the interface file did not name $looked"
done
xdotool windowfocus --sync "$window" key Return
await_end "$last_start" "a start without the interface file, its message answered,"
((ended_status != 0)) || fail "a start without the interface file ended with status 0"
echo "Started from the home folder by its full path and through a link, the program found its files;" \
  "without its interface file it said so and failed."
