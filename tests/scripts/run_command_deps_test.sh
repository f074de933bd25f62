#!/usr/bin/env bash
# The run and test commands' package check, on a copy of the scripts with the system's tools stood in for (the
# build, the tests and the private print server too, so neither command builds or runs anything): a user who is
# not root must not be sent to sudo while every package is there (without a terminal sudo cannot ask for the
# password and the command stops), and when something is missing the command names it and asks root for that
# only. No terminal here, as from an IDE or a desktop launcher.
#   tests/scripts/run_command_deps_test.sh <project folder>
set -uo pipefail
project=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/stubs" "$work/tree/build/app"
cp "$project"/scripts/{run-app.sh,test.sh,install-deps.sh,build-env.sh,cups-env.sh} "$work/tree/scripts/"
# Each stand-in notes its call in calls.log.
stub() {
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls.log"\n%s\n' "$1" "$work" "$2" >"$work/stubs/$1"
  chmod +x "$work/stubs/$1"
}
stub id 'echo "$FAKE_UID"'
# Every package asked about is installed but those FAKE_MISSING names.
stub dpkg-query 'for p; do case "$p" in -*) continue ;; esac
  case " $FAKE_MISSING " in *" $p "*) ;; *) echo "$p install ok installed" ;; esac; done'
# sudo -n succeeds only where no password is needed; otherwise it would ask on the terminal.
stub sudo '[ "$1" = -n ] && exit "$FAKE_SUDO_N"; exit 0'
stub apt-get 'exit 0'
stub cmake 'exit 0'
stub ctest 'exit 0'
printf '#!/bin/sh\necho "program started" >>"%s/calls.log"\n' "$work" >"$work/tree/build/app/varnetta"
chmod +x "$work/tree/build/app/varnetta"
# The test command's print server.
printf '#!/bin/sh\n[ "$1" = start ] && echo "export VARNETTA_CUPS_DIR=%s/cups"\nexit 0\n' "$work" \
  >"$work/tree/scripts/cups-test-server.sh"
chmod +x "$work/tree/scripts/cups-test-server.sh"
# The test command's layer and file-call checks on what the build made (no build here).
for check in check-layers.sh check-file-calls.sh; do
  printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/$check"
  chmod +x "$work/tree/scripts/$check"
done

# Each command, and what it notes once it has gone past the check.
commands=('run-app.sh|program started' 'test.sh|ctest --test-dir')

# uid | missing packages | sudo -n status | expected: ok or fail | calls.log must hold | must not hold | why
# (DONE: what the command notes once past the check)
cases=(
  '1000||1|ok|DONE|sudo|every package there: no sudo, so no password asked'
  '1000|xvfb libzint-dev|1|fail|sudo -n|sudo ./scripts/install-deps.sh|missing, and sudo needs a terminal: stop, no prompt'
  '1000|xvfb|0|ok|sudo ./scripts/install-deps.sh|apt-get|missing, sudo without a password: install through it'
  '0|xvfb libzint-dev|1|ok|apt-get install -y -qq --no-install-recommends libzint-dev xvfb|sudo|root installs what is missing'
  '0||1|ok|DONE|apt-get|root with every package: nothing installed'
)

failures=0
for command in "${commands[@]}"; do
  IFS='|' read -r script done <<<"$command"
  for row in "${cases[@]}"; do
    IFS='|' read -r uid missing sudo_n expected must must_not why <<<"$row"
    must=${must//DONE/$done}
    rm -f "$work/calls.log"
    if (cd "$work/tree" && env -u CUPS_SERVER -u VARNETTA_BUILD_DIR -u VARNETTA_CUPS_DIR -u VARNETTA_CUPS_CAPTURE \
        FAKE_UID="$uid" FAKE_MISSING="$missing" FAKE_SUDO_N="$sudo_n" PATH="$work/stubs:$PATH" \
        "./scripts/$script" </dev/null >"$work/out" 2>&1); then
      got=ok
    else
      got=fail
    fi
    calls=$(cat "$work/calls.log" 2>/dev/null)
    problem=""
    [ "$got" = "$expected" ] || problem="expected $expected, got $got"
    grep -qF -- "$must" <<<"$calls" || problem+=" no call: $must;"
    ! grep -qF -- "$must_not" <<<"$calls" || problem+=" a call of: $must_not;"
    for p in $missing; do
      grep -q -- "$p" "$work/out" || problem+=" $p not named;"
    done
    if [ -n "$problem" ]; then
      echo "FAIL: $script: $why:$problem"
      sed 's/^/  call: /' <<<"$calls"
      sed 's/^/  said: /' "$work/out"
      failures=$((failures + 1))
    fi
  done
done
total=$((${#commands[@]} * ${#cases[@]}))
echo "run and test commands' package check: $failures failure(s) in $total cases"
[ "$failures" -eq 0 ]
