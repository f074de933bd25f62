#!/usr/bin/env bash
# The printing benchmarks without the private print server, or with a setting left naming one that was stopped,
# stop with an error that says so and end with status 1, so a script can tell that they measured nothing.
#   tests/scripts/print_bench_stops_test.sh <bench_print> <bench_print_window> <bench_alloc_after_print>
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# program | benchmark filter
benches=(
  "$1|BM_MergeKept/1000"
  "$2|BM_WindowPrint/1000"
  "$3|BM_PrintJob"
)
# CUPS_SERVER (none: unset) | what the output must name | why
servers=(
  '|CUPS_SERVER is not set|no server started'
  "$work/gone/cups.sock|does not answer|the server was stopped and the shell kept its setting"
)

failures=0
for bench in "${benches[@]}"; do
  IFS='|' read -r program filter <<<"$bench"
  for server in "${servers[@]}"; do
    IFS='|' read -r socket said why <<<"$server"
    if [ -n "$socket" ]; then
      CUPS_SERVER=$socket VARNETTA_CUPS_CAPTURE=$work/gone timeout 120 "$program" --benchmark_filter="$filter" \
        >"$work/out" 2>&1
    else
      env -u CUPS_SERVER -u VARNETTA_CUPS_DIR -u VARNETTA_CUPS_CAPTURE timeout 120 "$program" \
        --benchmark_filter="$filter" >"$work/out" 2>&1
    fi
    status=$?
    problem=""
    [ "$status" -eq 1 ] || problem+=" status $status, not 1;"
    grep -qF -- "$said" "$work/out" || problem+=" does not say: $said;"
    grep -qF -- 'eval "$(scripts/cups-test-server.sh start)"' "$work/out" || problem+=" does not give the command that starts the server;"
    if [ -n "$problem" ]; then
      echo "FAIL: $(basename "$program") $filter, $why:$problem"
      sed 's/^/  said: /' "$work/out"
      failures=$((failures + 1))
    fi
  done
done
echo "printing benchmarks without the print server: $failures failure(s) in $((${#benches[@]} * ${#servers[@]})) cases"
[ "$failures" -eq 0 ]
