#!/usr/bin/env bash
# Installs the Debian packages that Vask's build or its tests need and this
# machine lacks; Debian 12 is the model. apt-get runs directly as root, through
# sudo otherwise; without sudo it says what to run as root.
#
#   tools/setup-debian.sh demo     what building Vask and running the demo need
#   tools/setup-debian.sh test     also everything the tests, CI and the fuzzers use
#   options: --dry-run (say what is missing and the exact commands it would run),
#            --list (print the packages)
set -euo pipefail

build_packages=(cmake g++ make)
test_packages=("${build_packages[@]}" python3 libgtest-dev libgmock-dev libbenchmark-dev
               binkd crashmail strace valgrind groff man-db lintian dpkg-dev file clang libclang-rt-14-dev time
               systemd logrotate)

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
  echo "nothing to install: every package for '$1' is here"
  exit 0
fi

# Another apt or dpkg at work (unattended-upgrades, a second shell) is waited for, not failed on.
lock_wait=600
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait")
sudo=()
as_root=yes
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    as_root=no
  fi
fi
update=("${sudo[@]}" "${apt[@]}" update -qq)
install=("${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}")

echo "missing: ${missing[*]}"
if [ "$as_root" = no ]; then
  {
    echo "$0: no sudo here; as root (su -, or runuser), run:"
    echo "  ${update[*]} && ${install[*]}"
  } >&2
  [ "$action" = --dry-run ] && exit 0
  exit 1
fi
if [ "$action" = --dry-run ]; then
  echo "would run: ${update[*]} && ${install[*]}"
  exit 0
fi

# DPkg::Lock::Timeout covers dpkg's own lock only: the locks on the package lists (update) and on
# the downloads (install) fail at once, so a command that meets one of them is run again.
run_waiting() {
  local waited=0 err status=0
  err="$(mktemp)"
  until "$@" 2>"$err"; do
    if ! grep -q "Could not get lock" "$err" || ((waited >= lock_wait)); then
      status=1
      break
    fi
    ((waited > 0)) || echo "waiting for apt's lock (another apt is at work)"
    sleep 5
    waited=$((waited + 5))
  done
  cat "$err" >&2
  rm -f "$err"
  return "$status"
}

echo "installing: ${missing[*]}"
run_waiting "${update[@]}"
run_waiting "${install[@]}"
