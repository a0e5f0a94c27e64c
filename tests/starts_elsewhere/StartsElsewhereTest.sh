#!/usr/bin/env bash
# Starts a program from a copy of its run folder as a desktop launcher or a
# terminal in the home folder does: from the home folder, once by the
# program's full path and once through a symbolic link to it; and by its full
# path from a copy of the other program's run folder, which holds the main
# window's interface file too. Each start must map its main window with its
# own run folder as its working folder and that folder's files found: the
# start picture and the icon, Lumora's shipped preferences and classifiers
# copied into its new settings folder, Cavitra's cyst classifier read without
# a message.
# Then the run folder loses its side panel's interface file, and later its
# main window's: a start shows a message window instead, names the file and
# the places looked in, and ends with status 1 once the message is answered.
# Usage: StartsElsewhereTest.sh RUN_FOLDER PROGRAM WINDOW_TITLE HANG_LIMIT_SECONDS OTHER_RUN_FOLDER
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/ProgramWindows.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/ProgramWindows.sh"

run_folder=$1
program=$2
title=$3
hang_limit=$4
other_run_folder=$5

work=$(mktemp -d)
trap 'end_started; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
export HOME=$work/home
mkdir "$HOME" "$work/bin"
cp -R "$run_folder" "$work/run"
cp -R "$other_run_folder" "$work/other"
ln -s "$work/run/$program" "$work/bin/$program"

# The start logged in `last_log` found the start picture and the icon.
found_picture_and_icon() {
  ! grep -E "The start picture .* could not be shown|The program icon .* could not be read" "$last_log"
}

# Starts the program by the path $1 from the folder $2 and checks its window,
# its working folder and its files.
start_from() {
  local what="a start by $1 from $2"
  cd "$2"
  start "$1"
  cd "$HOME"
  await_main_window "$last_start" "$what"
  local working
  working=$(readlink "/proc/$last_start/cwd")
  [[ $working == "$work/run" ]] || fail "$what works in $working instead of its run folder"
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

# Starts the program through its link from the home folder, its run folder
# lacking the interface file $1: it must show a message window naming the
# file as it was looked for in both folders, and end with status 1 once the
# message is answered.
refused_without() {
  local what="a start without $1"
  start "$work/bin/$program"
  await_window "$last_start" "$what"
  is_main_window "$window" && fail "$what showed its main window"
  local looked
  for looked in "$HOME/$1" "$work/run/$1"; do
    grep -qF "$looked" "$last_log" || fail "$what did not name $looked"
  done
  xdotool windowfocus --sync "$window" key Return
  await_end "$last_start" "$what, its message answered,"
  ((ended_status == 1)) || fail "$what ended with status $ended_status"
}

start_from "$work/run/$program" "$HOME"
start_from "$work/bin/$program" "$HOME"
start_from "$work/run/$program" "$work/other"

case $program in
  lumora) side_panel_file=Glade/panedZelvora.glade ;;
  cavitra) side_panel_file=Glade/panedCyst.glade ;;
esac
mv "$work/run/$side_panel_file" "$work/side-panel.glade"
refused_without "$side_panel_file"
mv "$work/side-panel.glade" "$work/run/$side_panel_file"
rm "$work/run/Glade/interfaz.glade"
refused_without Glade/interfaz.glade
echo "Started from the home folder by its full path and through a link, and from the other program's run" \
  "folder, the program found its own files; without its side panel's or its main window's interface file it" \
  "said so and failed."
