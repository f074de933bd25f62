# Sourced by .ci/run: a step's time limit. The caller sets ci_end, the run's end in the shell's SECONDS.
# Runs a step within its limit in seconds, and within the run's end; past it the step and what it started are
# stopped and the run fails. The step learns its end (VARNETTA_STEP_END, seconds since the epoch), so that a
# whole run inside it stops first and names its test and shows its threads (scripts/whole-runs.sh).
#   limited <limit in seconds> <command ...>
limited() {
  local limit=$1 status=0
  shift
  [ "$limit" -le $((ci_end - SECONDS)) ] || limit=$((ci_end - SECONDS))
  if [ "$limit" -le 0 ]; then
    echo "ci: no time is left for $*" >&2
    return 124
  fi
  VARNETTA_STEP_END=$(($(date +%s) + limit)) timeout --kill-after=60 "$limit" "$@" || status=$?
  [ "$status" -ne 124 ] || echo "ci: $* passed its time limit of $limit s and was stopped" >&2
  return "$status"
}
