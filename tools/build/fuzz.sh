#!/usr/bin/env bash
# Builds the sanitizer tree (test.sh's, with every fuzz target linked against libFuzzer) and runs each fuzz
# target for a bounded time on its seed corpus, one target per core.
source "$(dirname "$0")/common.sh"
install_missing_packages
build_sanitizer_tree
cd "$root/build-test"
exec ctest -L fuzz --parallel "$(nproc)" --output-on-failure
