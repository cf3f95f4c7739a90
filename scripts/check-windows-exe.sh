#!/usr/bin/env bash
# Checks the cross-built Windows executable and its release archive with
# Debian's python3 and its pefile.
# Usage: scripts/check-windows-exe.sh build-windows/bin/Pellorn.exe build-windows/Pellorn-1.00-win32.zip
set -euo pipefail
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
PELLORN_EXE="$(absolute "$1")" PELLORN_ZIP="$(absolute "$2")" \
  exec /usr/bin/python3 "$(dirname "$0")/../tests/windows/check_exe.py"
