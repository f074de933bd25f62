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
mkdir "$work/clone/cmake" && cp "$project/cmake/Rooms.cmake" "$work/clone/cmake/"
chmod -R a+rX,go-w "$work/clone"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # runuser lives in /usr/sbin, which a user's PATH (as CI gives) leaves out.
  as_user=("$(PATH=$PATH:/usr/sbin:/sbin command -v runuser)" -u nobody --)
else
  chmod -R a-w "$work/clone"
fi

mkdir -p "$work/home"
[ ${#as_user[@]} -eq 0 ] || chown nobody "$work/home"
# command | variable it must name
commands=('test.sh|VARNETTA_BUILD_DIR' 'run-app.sh|VARNETTA_BUILD_DIR' 'compile-db.sh|VARNETTA_IDE_DIR'
  'sanitize.sh|VARNETTA_ASAN_DIR' 'sanitize.sh build|VARNETTA_ASAN_DIR' 'fuzz.sh|VARNETTA_ASAN_DIR'
  'tsan.sh core|VARNETTA_TSAN_DIR')
failures=0
for row in "${commands[@]}"; do
  IFS='|' read -r script variable <<<"$row"
  read -ra words <<<"$script"
  "${as_user[@]}" env -u VARNETTA_BUILD_DIR -u VARNETTA_IDE_DIR -u VARNETTA_ASAN_DIR -u VARNETTA_TSAN_DIR \
    "$work/clone/scripts/${words[0]}" "${words[@]:1}" </dev/null >"$work/out" 2>&1
  status=$?
  problem=""
  [ "$status" -eq 1 ] || problem+=" status $status, not 1;"
  grep -q "cannot be written" "$work/out" || problem+=" does not say the folder cannot be written;"
  grep -q "$variable=" "$work/out" || problem+=" does not name $variable;"
  # The command it prints works as printed: run from the clone with the user's home, it is not refused again
  # (it goes on to the build, which this copy of the scripts alone cannot make).
  suggested=$(sed -n 's/.*instead: //p' "$work/out" | head -1)
  if [ -n "$suggested" ]; then
    (cd "$work/clone" && "${as_user[@]}" env HOME="$work/home" PATH="$PATH" bash -c "$suggested" </dev/null) \
      >"$work/again" 2>&1
    ! grep -q "cannot be written" "$work/again" ||
      problem+=" its own suggestion is refused again: $suggested;"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $script:$problem"
    sed 's/^/  said: /' "$work/out"
    failures=$((failures + 1))
  fi
done
chmod -R u+w "$work/clone"
echo "read-only clone: $failures failure(s) in ${#commands[@]} cases"
[ "$failures" -eq 0 ]
