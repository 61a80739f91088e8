#!/usr/bin/env bash
# Builds the Debian package, reproducibly: a Release build for the prefix /usr
# (so the program looks for /etc/vask2/vask.cfg), dated by the last commit.
#
#   tools/build-deb.sh [BUILD_DIR]     BUILD_DIR/vask2_<version>_<arch>.deb (default build-deb)
#
# SOURCE_DATE_EPOCH, when set, wins over the commit's date.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build-deb}")"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)"
  # A tree without its history: the newest file stands in for the commit.
  [ -n "$SOURCE_DATE_EPOCH" ] ||
    SOURCE_DATE_EPOCH="$(find "$root/src" "$root/CMakeLists.txt" -printf '%T@\n' | sort -n | tail -1 | cut -d. -f1)"
fi
export SOURCE_DATE_EPOCH

cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVASK_TESTS=OFF -DVASK_BENCH=OFF >/dev/null
cmake --build "$out" -j"${VASK_JOBS:-$(nproc)}" >/dev/null
(cd "$out" && cpack -G DEB >/dev/null)
ls "$out"/vask2_*.deb
