# Sourced by the build scripts: one configuration for the run and test commands.
#   . scripts/build-env.sh; varnetta_configure <build dir> [extra cmake arguments]
# The compiler cache's own settings come with the configuration (CMakeLists.txt).

# Three build trees (plain, sanitizers, fuzzers) with debug information outgrow ccache's default 5 GB.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

# Configures the tree unless it already is, from this project and with these values: configuring takes seconds,
# and a configured tree reconfigures itself when a CMake file changes or a source is added (the build checks).
varnetta_configure() {
  local dir=$1
  shift
  local args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNETTA_WERROR=ON "$@")
  varnetta_configured "$dir" "${args[@]}" && return 0
  cmake -S . -B "$dir" "${args[@]}" >/dev/null
}

# Whether the tree's cache holds this project, the generator and every -D value given.
varnetta_configured() {
  local dir=$1
  shift
  local cache=$dir/CMakeCache.txt
  [ -f "$cache" ] && [ -f "$dir/build.ninja" ] || return 1
  grep -Fxq "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" "$cache" || return 1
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
varnetta_configure_sanitizer_tree() {
  CC=clang CXX=clang++ cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNETTA_SANITIZE=ON \
    -DVARNETTA_FUZZ=ON -DVARNETTA_BUILD_BENCH=OFF -DVARNETTA_UNITY_SIZE=5 >/dev/null
}
