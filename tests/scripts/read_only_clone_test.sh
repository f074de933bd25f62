#!/usr/bin/env bash
# A clone the user cannot write: the run, test and compile-database commands say so and name the variable that
# builds elsewhere, before CMake or ninja fail with words of their own. Run by a user who is not root (root
# writes anywhere): as root, the commands run as nobody on a copy of the scripts anyone may read.
#   tests/scripts/read_only_clone_test.sh <project folder>
set -uo pipefail
project=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
mkdir -p "$work/clone/build"
cp -r "$project/scripts" "$work/clone/"
chmod -R a+rX,go-w "$work/clone"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # runuser lives in /usr/sbin, which a user's PATH (as CI gives) leaves out.
  as_user=("$(PATH=$PATH:/usr/sbin:/sbin command -v runuser)" -u nobody --)
else
  chmod -R a-w "$work/clone"
fi

# command | variable it must name
commands=('test.sh|VARNETTA_BUILD_DIR' 'run-app.sh|VARNETTA_BUILD_DIR' 'compile-db.sh|VARNETTA_IDE_DIR')
failures=0
for row in "${commands[@]}"; do
  IFS='|' read -r script variable <<<"$row"
  "${as_user[@]}" env -u VARNETTA_BUILD_DIR -u VARNETTA_IDE_DIR "$work/clone/scripts/$script" </dev/null \
    >"$work/out" 2>&1
  status=$?
  problem=""
  [ "$status" -eq 1 ] || problem+=" status $status, not 1;"
  grep -q "cannot be written" "$work/out" || problem+=" does not say the folder cannot be written;"
  grep -q "$variable=" "$work/out" || problem+=" does not name $variable;"
  if [ -n "$problem" ]; then
    echo "FAIL: $script:$problem"
    sed 's/^/  said: /' "$work/out"
    failures=$((failures + 1))
  fi
done
chmod -R u+w "$work/clone"
echo "read-only clone: $failures failure(s) in ${#commands[@]} cases"
[ "$failures" -eq 0 ]
