#!/usr/bin/env bash
# Installs the Debian packages a make target needs, when any is missing.
# Usage: scripts/install-deps.sh host|test|windows|fuzz ...
set -euo pipefail

declare -A sets=(
  [host]="cmake g++ make libfltk1.3-dev libx11-dev libx11-xcb-dev libxft-dev libxext-dev libxfixes-dev libxrender-dev libxcursor-dev libxinerama-dev fonts-liberation2"
  [run]="xvfb xdotool x11-utils imagemagick openbox"
  [test]="libgtest-dev libxtst-dev libxdamage-dev xvfb xdotool x11-utils openbox icewm xfce4-settings xfce4-clipman dbus-x11 xclip"
  [windows]="g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 python3-pefile"
  [fuzz]="clang libclang-rt-14-dev"
)

wanted=()
for set in "$@"; do
  [[ -n "${sets[$set]:-}" ]] || { echo "install-deps: unknown set '$set'" >&2; exit 2; }
  wanted+=(${sets[$set]})
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# Another build installing at the same time holds the package manager's lock:
# wait for it (up to ten minutes) rather than fail.
lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock[@]}" update -qq
$sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
