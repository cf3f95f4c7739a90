#!/usr/bin/env bash
# Checks the cross-built Windows executable and its release archive with
# Debian's python3 and its pefile.
# Usage: scripts/check-windows-exe.sh EXE ARCHIVE
set -euo pipefail
PELLORN_EXE="$1" PELLORN_ZIP="$2" \
  exec /usr/bin/python3 "$(dirname "$0")/../tests/windows/check_exe.py"
