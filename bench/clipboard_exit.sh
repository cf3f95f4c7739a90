#!/usr/bin/env bash
# How long the program takes to end after OK with a copied text, under no
# clipboard manager, under xfsettingsd (which saves the text when asked) and
# under xfce4-clipman (which never answers), and whether the text can still
# be pasted after. Figures, not pass or fail; each run on one private Xvfb
# with a session bus, as a desktop session runs the managers.
# Usage: bench/clipboard_exit.sh [PROGRAM [RUNS]]
# Medians of ten runs on the development machine: no manager 21 ms (the text
# is lost), xfsettingsd 22 ms, xfce4-clipman 313 ms (both keep the text).
set -euo pipefail

program=$(realpath "${1:-build/bin/Pellorn}")
runs=${2:-10}
scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$scratch"' EXIT

# The daemons write their settings under HOME: a scratch one.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_CACHE_HOME=$scratch/home/cache
export XDG_DATA_HOME=$scratch/home/data XDG_RUNTIME_DIR=$scratch/home/run NO_AT_BRIDGE=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
exec 3>&-
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$scratch/display")
eval "$(dbus-launch --sh-syntax --exit-with-x11)"

now() { date +%s.%N; }

# One run: copy, OK, the time until the process has gone; "kept" when a
# paste then gets the text.
run_once() {
  "$program" 2>/dev/null &
  local pid=$! window=""
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$pid" --name Tolvarine 2>/dev/null | head -1) && [[ -n $window ]] && break
    sleep 0.05
  done
  xdotool windowfocus --sync "$window" key ctrl+c
  local start end
  start=$(now)
  xdotool key Return
  wait "$pid"
  end=$(now)
  local kept=lost
  for _ in $(seq 20); do
    [[ $(xclip -o -selection clipboard 2>/dev/null) == "This archive"* ]] && { kept=kept; break; }
    sleep 0.05
  done
  echo "$(echo "($end - $start) * 1000" | bc -l) $kept"
}

measure() {
  local name=$1
  shift
  local daemon=""
  if [[ $# -gt 0 ]]; then
    "$@" >/dev/null 2>&1 &
    daemon=$!
    sleep 2  # until it owns CLIPBOARD_MANAGER
  fi
  local times=() kept=0
  for _ in $(seq "$runs"); do
    read -r ms result < <(run_once)
    times+=("$ms")
    [[ $result == kept ]] && kept=$((kept + 1))
  done
  [[ -n $daemon ]] && { kill "$daemon"; wait "$daemon" 2>/dev/null || true; }
  sorted=$(printf '%s\n' "${times[@]}" | sort -g)
  median=$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")
  printf '%-12s exit after OK: median %6.0f ms, max %6.0f ms; text kept in %d of %d runs\n' \
    "$name" "$median" "$(echo "$sorted" | tail -1)" "$kept" "$runs"
}

measure "no manager"
measure xfsettingsd xfsettingsd --disable-wm-check --sm-client-disable
# clipman leaves after a minute without a system tray: one per row is enough.
measure clipman xfce4-clipman
