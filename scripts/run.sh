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
trap 'kill $xvfb $wm $pid 2>/dev/null || true' EXIT
read -r -t 10 number <&"$fd"
export DISPLAY=":$number"

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done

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

frame() {  # WINDOW -> the window manager's frame around it, or the window itself
  local w=$1 parent
  while parent=$(xwininfo -children -id "$w" | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [[ -n "$parent" ]] && ! xwininfo -children -id "$parent" | grep -q "Parent window id: 0x0"; do
    w=$parent
  done
  echo "$w"
}

notice=$(wait_window '^Tolvarine$')
sleep 0.5
import -window "$(frame "$notice")" "$shots/notice.png"
xdotool mousemove --window "$notice" 14 9 click 1          # the About menu
about=$(wait_window '^À propos de')
sleep 0.5
import -window "$(frame "$about")" "$shots/about.png"
xdotool windowfocus --sync "$about" key Return               # closes the dialog
xdotool windowfocus --sync "$notice" key Return              # OK ends the program
wait "$pid" || { echo "run.sh: the program ended with status $?" >&2; exit 1; }
pid=""
echo "Screenshots:"
echo "  $shots/notice.png"
echo "  $shots/about.png"
