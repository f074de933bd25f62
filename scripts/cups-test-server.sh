#!/usr/bin/env bash
# A private CUPS server for the tests: its own server root, spool and socket in a fresh private folder, and a
# capture backend that keeps each job's options and document. The system's own cupsd is never touched.
#
#   eval "$(scripts/cups-test-server.sh start)"   # prints CUPS_SERVER, VARNETTA_CUPS_DIR, VARNETTA_CUPS_CAPTURE
#   eval "$(scripts/cups-test-server.sh stop [folder])"
#       stops that server by its process id and removes the folder; when it is the server the shell's
#       VARNETTA_CUPS_DIR names (or none is given), prints the unset of the three settings, which would name a
#       removed socket
#
# Queues: Varnetta_TUK_USB (our PPD, usb: with a serial), Varnetta_TUK_LPD (our PPD, lpd:), Other_USB (another
# maker's PPD, usb:), Varnetta_PDF (cups-pdf:/). Every backend of the private server is the capture backend, so
# a job to any queue lands in the capture folder as <job>.pdf and <job>.options (written last).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
ppd="$here/resources/printer/NUZ-TUK.ppd"
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
syslib=/usr/lib/cups

# The serial of the family's USB queue, percent-encoded as a real usb backend writes it.
usb_serial_uri='usb://NUZ/TUK-100?serial=TUK%2D0001&interface=1'

fail() { echo "cups-test-server: $*" >&2; exit 1; }

start() {
  [ -x "$cupsd" ] || fail "cupsd is missing (scripts/install-deps.sh installs it)"
  [ -f "$ppd" ] || fail "our PPD is missing: $ppd"
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/varnetta-cups.XXXXXX")
  chmod 0700 "$dir"
  mkdir -p "$dir/etc/ppd" "$dir/etc/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log" \
    "$dir/bin/backend" "$dir/capture"

  # The program folder: the system's filters and helpers, our backend under every scheme the queues use.
  local sub
  for sub in cgi-bin daemon driver filter monitor notifier; do
    [ -e "$syslib/$sub" ] && ln -s "$syslib/$sub" "$dir/bin/$sub"
  done
  cat >"$dir/bin/backend/capture" <<EOF
#!/bin/sh
# Capture backend: keeps the job's document and its options; with no arguments it lists no devices.
[ \$# -eq 0 ] && exit 0
umask 022
[ \$# -ge 5 ] || { echo "ERROR: capture: job-id user title copies options [file]" >&2; exit 1; }
out="$dir/capture"
base="\$out/\$1"
if [ \$# -ge 6 ]; then cat -- "\$6" >"\$base.pdf.part"; else cat >"\$base.pdf.part"; fi || exit 1
mv -f "\$base.pdf.part" "\$base.pdf"
{
  printf 'queue=%s\n' "\${PRINTER:-}"
  printf 'uri=%s\n' "\${DEVICE_URI:-}"
  printf 'title=%s\n' "\$3"
  printf 'copies=%s\n' "\$4"
  printf 'options=%s\n' "\$5"
} >"\$base.options.part" || exit 1
mv -f "\$base.options.part" "\$base.options"
exit 0
EOF
  # Not executable by others: cupsd then runs it as root when it runs as root, so it may write the capture folder.
  chmod 0744 "$dir/bin/backend/capture"
  for sub in usb lpd cups-pdf; do ln "$dir/bin/backend/capture" "$dir/bin/backend/$sub"; done

  local user_lines=""
  if [ "$(id -u)" -eq 0 ]; then
    # As root cupsd drops to User for filters; our queues need none, and the backend stays root (mode above).
    user_lines=$'User lp\nGroup lp\nSystemGroup root'
  fi
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin $dir/bin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerKeychain $dir/etc/ssl
FileDevice No
$user_lines
EOF
  cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel warn
MaxLogSize 0
ErrorPolicy abort-job
PreserveJobHistory Yes
PreserveJobFiles No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

  "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/cupsd.pid"

  local socket="$dir/cups.sock" i
  for i in $(seq 1 200); do
    if [ -S "$socket" ] && CUPS_SERVER="$socket" lpstat -r >/dev/null 2>&1; then break; fi
    kill -0 "$pid" 2>/dev/null || { cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
      rm -rf "$dir"; fail "cupsd did not start"; }
    sleep 0.05
  done
  [ -S "$socket" ] || { stop_dir "$dir"; fail "cupsd did not open its socket"; }

  # Another maker's description with the family's nickname: only the maker tells it apart.
  sed -e 's/^\*Manufacturer: "NUZ"/*Manufacturer: "Orvane"/' "$ppd" >"$dir/other-maker.ppd"
  local pdfppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd pdfargs=()
  [ -f "$pdfppd" ] && pdfargs=(-P "$pdfppd")

  if ! {
    CUPS_SERVER="$socket" "$lpadmin" -p Varnetta_TUK_USB -E -v "$usb_serial_uri" -P "$ppd" &&
    CUPS_SERVER="$socket" "$lpadmin" -p Varnetta_TUK_LPD -E -v 'lpd://192.0.2.10/tuk' -P "$ppd" &&
    CUPS_SERVER="$socket" "$lpadmin" -p Other_USB -E -v 'usb://Orvane/Label?serial=OR0001' -P "$dir/other-maker.ppd" &&
    CUPS_SERVER="$socket" "$lpadmin" -p Varnetta_PDF -E -v 'cups-pdf:/' "${pdfargs[@]}"
  } >"$dir/log/lpadmin.out" 2>&1; then
    cat "$dir/log/lpadmin.out" "$dir/log/error_log" >&2 2>/dev/null || true
    stop_dir "$dir"
    fail "could not add the test queues"
  fi

  printf 'export CUPS_SERVER=%q\n' "$socket"
  printf 'export VARNETTA_CUPS_DIR=%q\n' "$dir"
  printf 'export VARNETTA_CUPS_CAPTURE=%q\n' "$dir/capture"
}

# Stops the cupsd whose process id the folder holds, waits for it, and removes the folder.
stop_dir() {
  local dir=$1 pid="" i
  [ -d "$dir" ] || return 0
  [ -f "$dir/cups-files.conf" ] || fail "not a test server folder: $dir"
  [ -f "$dir/cupsd.pid" ] && pid=$(cat "$dir/cupsd.pid")
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}

stop() {
  local dir=${1:-${VARNETTA_CUPS_DIR:-}}
  # A typo must not leave a server running behind a quiet success.
  [ -n "$dir" ] || fail "no server to stop: give its folder, or set VARNETTA_CUPS_DIR (start prints it)"
  [ -d "$dir" ] || fail "no test server folder at $dir: nothing was stopped"
  stop_dir "$dir"
  if [ -n "$dir" ] && [ "$dir" = "${VARNETTA_CUPS_DIR:-}" ]; then
    echo 'unset CUPS_SERVER VARNETTA_CUPS_DIR VARNETTA_CUPS_CAPTURE'
  fi
}

usage() {
  echo "usage: eval \"\$(scripts/cups-test-server.sh start)\""
  echo "       eval \"\$(scripts/cups-test-server.sh stop [folder])\"   (the folder defaults to \$VARNETTA_CUPS_DIR)"
}
case "${1:-}" in
  start)
    [ $# -eq 1 ] || { echo "cups-test-server: start takes no more arguments" >&2; usage >&2; exit 2; }
    start ;;
  stop)
    [ $# -le 2 ] || { echo "cups-test-server: stop takes one folder at most" >&2; usage >&2; exit 2; }
    stop "${2:-}" ;;
  -h|--help) usage ;;
  *) echo "cups-test-server: unknown argument: ${1:-(none)}" >&2; usage >&2; exit 2 ;;
esac
