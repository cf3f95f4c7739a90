#!/usr/bin/env bash
# Builds the Windows release twice, from two copies of the sources in two
# scratch folders, one after the other, under different umasks, and compares
# Pellorn.exe and the archive byte for byte.
# Usage: scripts/check-reproducible.sh ARCHIVE-NAME
set -euo pipefail
cd "$(dirname "$0")/.."
archive="${1:?usage: check-reproducible.sh ARCHIVE-NAME}"
JOBS="${JOBS:-$(nproc)}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The sources as checked in, with changes and new files not yet committed.
sources() {
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
    if [[ -e $file ]]; then printf '%s\0' "$file"; fi
  done
}
# The scratch copies have no history, so the archives are dated from the
# last commit here, as in a build from the repository. The executable is
# built without it: it must hold no time at all.
commit_date="$(git log -1 --format=%ct)"

build() {  # build FOLDER UMASK
  local tree="$scratch/$1/Pellorn-sources"
  mkdir -p "$tree"
  sources | tar -c --null -T - | tar -x -C "$tree"
  ( umask "$2"
    cd "$tree"
    unset SOURCE_DATE_EPOCH
    cmake --preset windows >/dev/null
    cmake --build build-windows -j "$JOBS" --target Pellorn >/dev/null
    SOURCE_DATE_EPOCH="$commit_date" cmake --build build-windows -j "$JOBS" --target dist >/dev/null )
}

build first 022
sleep 1  # a later second, so a time stamp taken at build time would show
build second-build 077
status=0
for file in bin/Pellorn.exe "$archive"; do
  a="$scratch/first/Pellorn-sources/build-windows/$file"
  b="$scratch/second-build/Pellorn-sources/build-windows/$file"
  if cmp -s "$a" "$b"; then
    echo "reproducible: $(basename "$file"), $(stat -c %s "$a") bytes, sha256 $(sha256sum "$a" | cut -c1-16)… in both builds"
  else
    echo "NOT reproducible: $(basename "$file") differs between the two builds:" >&2
    cmp -l "$a" "$b" | head -5 >&2 || true
    status=1
  fi
done
exit $status
