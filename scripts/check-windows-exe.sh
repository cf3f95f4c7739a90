#!/usr/bin/env bash
# Checks the cross-built Windows executable with Debian's python3 and its pefile.
set -euo pipefail
PELLORN_EXE="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" exec /usr/bin/python3 "$(dirname "$0")/../tests/windows/check_exe.py"
