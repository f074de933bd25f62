# Sourced by the build scripts: one configuration for the run and test commands.
#   . scripts/build-env.sh; varnetta_configure <build dir> [extra cmake arguments]
# The compiler cache's own settings come with the configuration (CMakeLists.txt).

# Three build trees (plain, sanitizers, fuzzers) with debug information outgrow ccache's default 5 GB.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

varnetta_configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNETTA_WERROR=ON "$@" >/dev/null
}
