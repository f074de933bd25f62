#!/usr/bin/env bash
# The private print server's start and stop as the README gives them: after the stop the shell names no server,
# so a later printing test does not wait on a removed socket; stopping another server (a test's own) leaves the
# shell's settings alone.
#   tests/scripts/cups_server_stop_test.sh <project folder>
set -uo pipefail
script=$(realpath "$1")/scripts/cups-test-server.sh
unset CUPS_SERVER VARNETTA_CUPS_DIR VARNETTA_CUPS_CAPTURE
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

eval "$("$script" start)" || { echo "FAIL: the server did not start"; exit 1; }
mine=$VARNETTA_CUPS_DIR
other=$("$script" start | sed -n 's/^export VARNETTA_CUPS_DIR=//p')
eval "other=$other"
[ -d "$other" ] || fail "a second server did not start"

eval "$("$script" stop "$other")"
[ ! -e "$other" ] || fail "the other server's folder is still there: $other"
[ "${VARNETTA_CUPS_DIR:-}" = "$mine" ] && [ -S "${CUPS_SERVER:-}" ] ||
  fail "stopping another server changed the shell's settings: ${CUPS_SERVER:-unset} ${VARNETTA_CUPS_DIR:-unset}"

eval "$("$script" stop "$VARNETTA_CUPS_DIR")"
[ ! -e "$mine" ] || fail "the server's folder is still there: $mine"
for name in CUPS_SERVER VARNETTA_CUPS_DIR VARNETTA_CUPS_CAPTURE; do
  [ -z "${!name+set}" ] || fail "$name still names the stopped server: ${!name}"
done
# A stop that stops nothing says so and fails, so a typo does not leave a server running unnoticed.
nothing=$(mktemp -d)
while IFS='|' read -r what args; do
  out=$(eval "env -u VARNETTA_CUPS_DIR \"\$script\" stop $args" 2>&1) status=$?
  [ "$status" -eq 1 ] || fail "stop $what: status $status, not 1"
  [ -n "$out" ] || fail "stop $what: said nothing"
done <<ROWS
with no folder and VARNETTA_CUPS_DIR unset|
of a folder that does not exist|$nothing/gone
of a folder that holds no server|$nothing
ROWS
[ -d "$nothing" ] || fail "stop removed a folder that held no server: $nothing"
rm -rf "$nothing"
echo "print server's stop: $failures failure(s)"
[ "$failures" -eq 0 ]
