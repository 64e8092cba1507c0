#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-test/ (installing missing
# Debian packages first) and runs the test suite. Arguments go to CTest: ./test.sh -R core_files
source "$(dirname "$0")/tools/build/common.sh"
install_missing_packages
build_sanitizer_tree
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$root/build-test"
# The fuzz run is tools/build/fuzz.sh's.
status=0
# One test more than cores: the desktop tests spend most of their time waiting on their X server, window manager
# and game, and the tests beside them keep the cores busy meanwhile.
ctest --output-on-failure --parallel "$(( $(nproc) + 1 ))" --timeout 600 --label-exclude fuzz "$@" || status=$?
# CTest shows nothing of a program it marks skipped: name each case that did not run, with its reason.
skipped=$(grep -h '^Skipped: ' Testing/Temporary/LastTest.log 2>/dev/null | sort -u || true)
if [ -n "$skipped" ]; then
  echo "Cases that did not run:"
  echo "$skipped" | sed 's/^Skipped: /  /'
fi
exit "$status"
