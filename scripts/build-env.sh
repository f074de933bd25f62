# Sourced by the build scripts: one configuration for the run and test commands, and a compiler cache that a
# clone in any folder shares.
#   . scripts/build-env.sh; varnetta_configure <build dir> [extra cmake arguments]

# Paths inside the clone are rewritten relative to it and the working folder is left out of the hash, so a
# fresh clone elsewhere hits the cache of an earlier build. The precompiled headers need the two sloppinesses.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# Three build trees (plain, sanitizers, fuzzers) with debug information outgrow the default 5 GB.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

varnetta_configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNETTA_WERROR=ON "$@" >/dev/null
}
