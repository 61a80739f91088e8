#!/usr/bin/env bash
# A session of Vask on the bundled sample node, in a temporary directory.
#
#   demo/run-demo.sh [path/to/vask2]
#
# The binary defaults to build/vask2 beside this folder ($VASK2 works too).
# Set VASK_DEMO_KEEP=1 to keep the temporary node for a look afterwards.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
vask="${1:-${VASK2:-$here/../build/vask2}}"
if [ ! -x "$vask" ]; then
  echo "run-demo.sh: no Vask binary at $vask; build it first:" >&2
  echo "  cmake -S . -B build && cmake --build build" >&2
  exit 1
fi
vask="$(cd "$(dirname "$vask")" && pwd)/$(basename "$vask")"

root="$(mktemp -d "${TMPDIR:-/tmp}/vask-demo.XXXXXX")"
if [ "${VASK_DEMO_KEEP:-0}" = 1 ]; then
  trap 'echo; echo "The demo node stays in $root"' EXIT
else
  trap 'rm -rf "$root"' EXIT
fi

# The node: C:\fido holds the configuration, the outbound, the inbound and
# the files to send. Vask finds vask.cfg in its current directory.
mkdir -p "$root/fido/out" "$root/fido/in"
cp -r "$here/sample/files" "$root/fido/files"
sed 's/$/\r/' "$here/sample/vask.cfg.in" >"$root/fido/vask.cfg"
cd "$root/fido"
export VASK_DRIVES="C=$root"
unset VASK_CONFIG  # it would name another file than the demo's
out="$root/fido/out"

say() {
  printf '\n'
  printf '# %s\n' "$@"
}

# Vask's text is code page 866; shown in the terminal's UTF-8 when it has one.
to_terminal() {
  if [[ "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" =~ UTF-?8|utf-?8 ]] && command -v iconv >/dev/null; then
    iconv -f CP866 -t UTF-8 2>/dev/null || cat
  else
    cat
  fi
}

# The shell line as one would type it: arguments with shell characters quoted.
shown() {
  local word line="vask2"
  for word in "$@"; do
    if [[ "$word" =~ [^A-Za-z0-9_.:/=,-] ]]; then line+=" '$word'"; else line+=" $word"; fi
  done
  printf '$ %s\n' "$line"
}

banner_shown=0
vask() {
  shown "$@"
  local code=0 text
  text="$("$vask" "$@" | tr -d '\r')" || code=$?
  if [ "$banner_shown" = 1 ]; then
    text="$(printf '%s\n' "$text" | tail -n +4)"
  fi
  [ -n "$text" ] && printf '%s\n' "$text" | to_terminal
  if [ "$banner_shown" = 0 ]; then
    echo "(every run opens with this banner; it is left out below)"
    banner_shown=1
  fi
  [ "$code" = 0 ] || printf '[exit code %s]\n' "$code"
}

# A text file of the outbound, its CR LF line ends shown as plain ones.
show_file() {
  printf -- '--- %s\n' "${1#"$root/"}"
  tr -d '\r' <"$1"
}

say "Drive map: VASK_DRIVES=C=<demo dir>, so C:\\fido is $root/fido"
say "Configuration (vask.cfg in the current directory, C:\\fido):"
tr -d '\r' <vask.cfg

say "Which vask.cfg Vask read, and what it makes of it: CONFIG checks and changes nothing"
vask config

say "Poll 1:229/1 with crash flavour: a zone directory appears beside the outbound"
vask poll -c 1:229/1

say "Attach the text files (deleted after sending: +) and the nodelist diff to the hub, 2:5020/10"
vask send '+files\*.txt' 'files\nodediff.a23' 10
show_file "$out/139c000a.flo"

say "Request two files from the hub, one with a password; RECOVER keeps a backup"
vask freq FILES '!secret' 'NODELIST.*' 10
show_file "$out/139c000a.req"
show_file "$out/139c000a.bac"

say "What waits for whom: LIST reads the outbound and changes nothing"
vask list

say "While the mailer talks to the hub its busy flag is there, and Vask keeps off"
printf '%s\n' "$$" >"$out/139c000a.bsy"  # binkd writes its PID; this shell stands in for it
vask poll 10
rm "$out/139c000a.bsy"

say "The session breaks: the mailer has taken the flow and request files," \
  "and its .z file records readme.txt as not received"
rm "$out/139c000a.flo" "$out/139c000a.req"
printf 'readme.txt 1024\r\n' >"$out/139c000a.z"
show_file "$out/139c000a.z"

say "REST puts the poll and the request back"
vask rest
show_file "$out/139c000a.req"

say "Another tool wrote a request for 2:5020/20; BACK gives it a backup"
printf 'ALLFILES.ZIP\r\n' >"$out/139c0014.req"
vask back

say "Hold the hub for a day: binkd does not call it until then; UNHOLD lifts it." \
  "LIST warns of the hold, and of the request to 2:5020/20 that no flow file makes binkd fetch"
vask hold 24 10
vask list
if command -v jq >/dev/null; then
  printf '$ vask2 list -j 10 | jq -c %s\n' "'{address, flow: .flow[0].pending, hold}'"
  "$vask" list -j 10 | jq -c '{address, flow: .flow[0].pending, hold}'
else
  printf '$ vask2 list -j 10\n'
  "$vask" list -j 10 | tr -d '\r'
fi
vask unhold 10

say "Which node does a name stand for?"
vask addr 'C:\fido\out\139c0014.bac' 'C:\fido\out.001\00e50001.clo' 'C:\fido\files\readme.txt'

say "Withdraw the request to the hub (with its backup), then the poll"
vask kill -r 10
vask kill 10

say "The log (LOG= in vask.cfg), in binkd's form; the lines of what was printed left out"
grep -v '^- ' "$root/fido/vask.log"

say "The outbound tree now"
(cd "$root" && find fido/out fido/out.001 | LC_ALL=C sort)
