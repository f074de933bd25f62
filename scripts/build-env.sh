# Sourced by the build scripts: one configuration for the run and test commands.
#   . scripts/build-env.sh; varnetta_configure <build dir> [-D<name>=<value> ...]
# The compiler cache's own settings come with the configuration (CMakeLists.txt).

# Three build trees (plain, sanitizers, fuzzers) with debug information outgrow ccache's default 5 GB.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

# Says that a build folder cannot be written and where to build instead, and fails; before CMake and ninja fail
# with their own words ("Unable to (re)create the private pkgRedirects directory", "Error writing to build log").
# The folder is tried by writing a file in it, or in the nearest folder above it that exists: modes alone do not
# tell a read-only mount, and root passes them.
# The command it prints is one that works as printed: the folder it names is the user's own, and what follows
# (arguments of the command) may name it as $folder.
#   varnetta_writable <build folder> <command> [variable that names the folder [arguments of the command]]
varnetta_writable() {
  case ${1:-} in
    -h | --help) echo "usage: varnetta_writable <build folder> <command> [variable that names the folder [arguments]]"
      return 0 ;;
  esac
  if [ $# -lt 2 ] || [ $# -gt 4 ] || [ -z "$1" ]; then
    echo "usage: varnetta_writable <build folder> <command> [variable that names the folder [arguments]]" >&2
    return 2
  fi
  local dir=$1 command=$2 variable=${3:-VARNETTA_BUILD_DIR} rest=${4:-} probe="" where
  where=$dir
  while [ ! -e "$where" ]; do where=$(dirname "$where"); done
  if [ -d "$where" ]; then
    probe=$(mktemp "$where/.varnetta-write-check.XXXXXX" 2>/dev/null) || probe=""
  fi
  if [ -n "$probe" ]; then
    rm -f "$probe"
    # A tree copied without write permission keeps its top folder's mode but not its inner files'.
    local inner ok=1
    for inner in "$dir/CMakeCache.txt" "$dir/.ninja_log" "$dir/.ninja_deps" "$dir/CMakeFiles"; do
      [ ! -e "$inner" ] || [ -w "$inner" ] || ok=0
    done
    [ "$ok" -eq 0 ] || return 0
  fi
  local full
  full=$(cd "$where" && pwd)
  [ "$where" = "$dir" ] || full="$full/${dir#"$where"/}"
  local folder
  case $variable in
    VARNETTA_ASAN_DIR) folder='$HOME/varnetta-asan' ;;
    VARNETTA_TSAN_DIR) folder='$HOME/varnetta-tsan' ;;
    VARNETTA_IDE_DIR) folder='$HOME/varnetta-ide' ;;
    *) folder='$HOME/varnetta-build' ;;
  esac
  rest=${rest//\$folder/$folder}
  echo "$command: the build folder $full cannot be written (this clone is read-only for you)." >&2
  echo "  Build in a folder of your own instead: $variable=$folder ./scripts/$command${rest:+ $rest}" >&2
  return 1
}

# The tree a build folder names. A folder inside the project is the tree itself. One outside it (for a clone this
# user cannot write) becomes a view of the project: a link to each of the project's entries, and the tree in its
# folder build, so the compiler is called with the paths of a build in the project (../app/..., -I..) and the
# compiler cache of an earlier build of the same sources serves this one too.
#   varnetta_tree <build folder>: prints the tree, making the view when the folder is outside the project
varnetta_tree() {
  case ${1:-} in
    -h | --help) echo "usage: varnetta_tree <build folder>"; return 0 ;;
    '' | -*) [ -z "${1:-}" ] || echo "varnetta_tree: not a build folder: $1" >&2
      echo "usage: varnetta_tree <build folder>" >&2
      return 2 ;;
  esac
  local dir=$1 full here entry name
  full=$(realpath -m -- "$dir")
  here=$(pwd -P)
  case $full/ in
    "$here"/*) printf '%s\n' "$dir"; return 0 ;;
  esac
  if [ ! -e "$full/.varnetta-view" ] && [ -n "$(ls -A "$full" 2>/dev/null)" ]; then
    echo "The build folder $full holds files of its own (a build made before the folder held a view of the" \
      "project?): name a new or empty folder, or remove it first." >&2
    return 1
  fi
  mkdir -p "$full/build" || return 1
  : >"$full/.varnetta-view"
  # The project's entries as they are now: a link whose entry is gone goes, a new entry gets one.
  for entry in "$full"/* "$full"/.[!.]*; do
    [ ! -L "$entry" ] || [ -e "$entry" ] || rm -f "$entry"
  done
  for entry in "$here"/* "$here"/.[!.]*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    name=${entry##*/}
    # The project's own build trees are not the view's.
    case $name in build | build-*) continue ;; esac
    ln -sfn "$entry" "$full/$name" || return 1
  done
  printf '%s\n' "$full/build"
}

# The project a tree is configured from: the view it lies in, or this project.
varnetta_source() {
  if [ -e "$(dirname "$1")/.varnetta-view" ]; then dirname "$1"; else pwd; fi
}

# Configures the tree unless it already is, from this project and with these values: configuring takes seconds,
# and a configured tree reconfigures itself when a CMake file changes or a source is added (the build checks).
#   varnetta_configure <build folder> [-D<name>=<value> ...]
varnetta_configure() {
  case ${1:-} in
    -h | --help) echo "usage: varnetta_configure <build folder> [-D<name>=<value> ...]"; return 0 ;;
    '' | -*) [ -z "${1:-}" ] || echo "varnetta_configure: not a build folder: $1" >&2
      echo "usage: varnetta_configure <build folder> [-D<name>=<value> ...]" >&2
      return 2 ;;
  esac
  local dir=$1 arg
  shift
  for arg in "$@"; do
    case $arg in
      -D?*=*) ;;
      *) echo "varnetta_configure: not a -D<name>=<value> setting: $arg" >&2
        echo "usage: varnetta_configure <build folder> [-D<name>=<value> ...]" >&2
        return 2 ;;
    esac
  done
  local args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNETTA_WERROR=ON "$@")
  varnetta_configured "$dir" "${args[@]}" && return 0
  local source
  source=$(varnetta_source "$dir")
  [ "$source" != "$(pwd)" ] || source=.
  cmake -S "$source" -B "$dir" "${args[@]}" >/dev/null
}

# Whether the tree's cache holds this project, the generator and every -D value given.
varnetta_configured() {
  local dir=$1
  shift
  local cache=$dir/CMakeCache.txt
  [ -f "$cache" ] && [ -f "$dir/build.ninja" ] || return 1
  grep -Fxq "CMAKE_HOME_DIRECTORY:INTERNAL=$(varnetta_source "$dir")" "$cache" || return 1
  local arg name value line
  while [ $# -gt 0 ]; do
    arg=$1
    shift
    case $arg in
      -G)
        grep -Fxq "CMAKE_GENERATOR:INTERNAL=$1" "$cache" || return 1
        shift ;;
      -D*=*)
        name=${arg#-D}
        value=${name#*=}
        name=${name%%=*}
        name=${name%%:*}
        line=$(grep -E "^$name:[A-Z]+=" "$cache" | head -1) || return 1
        [ "${line#*=}" = "$value" ] || return 1 ;;
      *) return 1 ;;
    esac
  done
}

# The sanitizer tree, built with clang (scripts/sanitize.sh): every test program under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets (scripts/fuzz.sh) on the same core. Its unity units hold five
# sources where the plain build's hold eight, so two sources whose file-local names clash fail one of the two
# builds whichever way the files fall.
#   varnetta_configure_sanitizer_tree <build folder>
varnetta_configure_sanitizer_tree() {
  case ${1:-} in
    -h | --help) echo "usage: varnetta_configure_sanitizer_tree <build folder>"; return 0 ;;
    -*) echo "varnetta_configure_sanitizer_tree: not a build folder: $1" >&2 ;;
  esac
  if [ $# -ne 1 ] || [ -z "$1" ] || [ "${1#-}" != "$1" ]; then
    echo "usage: varnetta_configure_sanitizer_tree <build folder>" >&2
    return 2
  fi
  CC=clang CXX=clang++ cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNETTA_SANITIZE=ON \
    -DVARNETTA_FUZZ=ON -DVARNETTA_BUILD_BENCH=OFF -DVARNETTA_UNITY_SIZE=5 -DVARNETTA_UNITY_PROGRAM=ON >/dev/null
}
