#!/usr/bin/env bash
# Runs the program. With no display, starts a virtual one with a window
# manager (openbox), shows both windows through real input, saves a
# screenshot of each as a user sees it, title bar and all, and ends the
# program.
set -euo pipefail
program=${1:?usage: run.sh PROGRAM}

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi

shots=$(dirname "$program")/../screenshots
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
echo "No display found: starting a virtual display (Xvfb) with openbox and driving the program there."

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=""
wm=""
probe=""
trap 'kill $xvfb $wm $pid 2>/dev/null || true' EXIT
read -r -t 10 number <&"$fd"
export DISPLAY=":$number"

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# openbox names itself on the root window before it manages new windows: a
# window mapped in between is never managed. So a probe window is mapped,
# and the program starts once openbox has managed that.
xev -geometry 10x10+0+0 -event structure >/dev/null 2>&1 &
probe=$!
trap 'kill $xvfb $wm $probe $pid 2>/dev/null || true' EXIT
for _ in $(seq 200); do
  id=$(xdotool search --pid "$probe" --name "Event Tester" 2>/dev/null | head -n 1 || true)
  [[ -n "$id" ]] && xprop -id "$id" WM_STATE 2>/dev/null | grep -q "window state: Normal" && break
  sleep 0.05
done
kill "$probe" 2>/dev/null || true

"$program" &
pid=$!

wait_window() {  # NAME -> window id
  for _ in $(seq 100); do
    id=$(xdotool search --all --pid "$pid" --name "$1" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { echo "$id"; return; }
    sleep 0.05
  done
  echo "run.sh: no window named '$1' appeared" >&2
  exit 1
}

managed() {  # WINDOW: waits until the window manager has framed it (WM_STATE Normal)
  for _ in $(seq 100); do
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q "window state: Normal" && return
    sleep 0.05
  done
}

shoot() {  # WINDOW FILE: the window as a user sees it, frame and all
  managed "$1"
  sleep 0.3
  local said
  for _ in $(seq 10); do
    said=$(import -window "$(frame "$1")" "$2" 2>&1) && return
    sleep 0.3
  done
  echo "run.sh: could not take a screenshot of window $1: $said" >&2
  xwininfo -id "$(frame "$1")" >&2 || true
  exit 1
}

frame() {  # WINDOW -> the window manager's frame around it, or the window itself
  local w=$1 parent
  while parent=$(xwininfo -children -id "$w" | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [[ -n "$parent" ]] && ! xwininfo -children -id "$parent" | grep -q "Parent window id: 0x0"; do
    w=$parent
  done
  echo "$w"
}

notice=$(wait_window '^Tolvarine$')
shoot "$notice" "$shots/notice.png"
xdotool mousemove --window "$notice" 14 9 click 1          # the About menu
about=$(wait_window '^À propos de')
shoot "$about" "$shots/about.png"
xdotool windowfocus --sync "$about" key Return               # closes the dialog
xdotool windowfocus --sync "$notice" key Return              # OK ends the program
wait "$pid" || { echo "run.sh: the program ended with status $?" >&2; exit 1; }
pid=""
echo "Screenshots:"
echo "  $shots/notice.png"
echo "  $shots/about.png"
