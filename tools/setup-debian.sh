#!/usr/bin/env bash
# Installs the Debian packages that Vask's build or its tests need and this
# machine lacks; Debian 12 is the model. apt-get runs directly as root, through
# sudo otherwise.
#
#   tools/setup-debian.sh demo     what building Vask and running the demo need
#   tools/setup-debian.sh test     also everything the tests, CI and the fuzzers use
#   options: --dry-run (say what would be installed), --list (print the packages)
set -euo pipefail

build_packages=(cmake g++ make)
test_packages=("${build_packages[@]}" python3 libgtest-dev libgmock-dev libbenchmark-dev
               binkd crashmail strace groff man-db lintian dpkg-dev file clang libclang-rt-14-dev time)

usage() {
  echo "usage: $0 demo|test [--dry-run|--list]" >&2
  exit 64
}

[ $# -ge 1 ] || usage
case "$1" in
  demo) packages=("${build_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  *) usage ;;
esac
action="${2:-install}"
case "$action" in
  install | --dry-run | --list) ;;
  *) usage ;;
esac

if [ "$action" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "$0: missing ${missing[*]}; install them as root (apt-get install ${missing[*]})" >&2
    exit 1
  fi
  sudo=(sudo)
fi
if [ "$action" = --dry-run ]; then
  echo "missing: ${missing[*]}"
  echo "would run: ${sudo[*]}${sudo:+ }apt-get update && ${sudo[*]}${sudo:+ }apt-get install -y ${missing[*]}"
  exit 0
fi
echo "installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
