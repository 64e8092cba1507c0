# Shared by run.sh, test.sh and the fuzz run: installs what is missing, then configures and builds a tree.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

install_missing_packages() {
  local wanted missing=()
  wanted=$(grep -v '^#' "$root/tools/build/packages.txt")
  for pkg in $wanted; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_tree FOLDER [cmake options...]: each kind of build keeps a tree of its own, so switching between
# playing and testing rebuilds nothing.
build_tree() {
  local folder=$1; shift
  # CI starts from an empty cache, where ccache would only add its own work to every compile.
  if [ "${CI:-}" = "true" ]; then export CCACHE_DISABLE=1; fi
  cmake -S "$root" -B "$root/$folder" -G Ninja "$@" >/dev/null
  cmake --build "$root/$folder" --parallel "$(nproc)"
}

# The sanitizer tree of test.sh and of the fuzz run: clang builds it, so that the libFuzzer binaries link
# the libraries the tests use, with a copy carrying libFuzzer's coverage of the library each one fuzzes.
build_sanitizer_tree() {
  local folder=build-test cxx
  cxx=$(command -v clang++)
  # A tree another compiler made starts afresh: CMake would drop its cache, and the options given here with it,
  # and build the first time without the sanitizers.
  local cache="$root/$folder/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$cxx\$" "$cache"; then
    rm -rf "$cache" "$root/$folder/CMakeFiles"
  fi
  # CI runs no benchmark, and one built with the sanitizers measures nothing: its tree leaves them out.
  local ci_only=()
  if [ "${CI:-}" = "true" ]; then ci_only+=(-DALEMBRIA_BENCH=OFF); fi
  build_tree "$folder" -DCMAKE_C_COMPILER="$(command -v clang)" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=Debug -DALEMBRIA_SANITIZE=ON -DALEMBRIA_TESTS=ON -DALEMBRIA_FUZZ=ON "${ci_only[@]}"
}
