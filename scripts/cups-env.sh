# Sourced by the test scripts: uses the private CUPS server the caller started (.ci/run does), else starts one
# that is stopped when the script ends.
if [ -z "${VARNETTA_CUPS_DIR:-}" ] || [ ! -S "${CUPS_SERVER:-}" ]; then
  cups_env=$(./scripts/cups-test-server.sh start)
  eval "$cups_env"
  trap './scripts/cups-test-server.sh stop "$VARNETTA_CUPS_DIR" >/dev/null' EXIT
fi
