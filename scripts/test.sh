#!/usr/bin/env bash
# Installs what is missing, builds the game and runs every test: first the
# unit, window and end-to-end game tests on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the whole suite on the release build. The
# last lines are the release suite's ctest summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# Any sanitizer report fails the test that caused it; leaks are reported at exit.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOZIROVI_SANITIZE=ON
cmake --build build-asan
# The soak and the packaging checks only on the release build.
(cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -LE 'soak|desktop')
unset ASAN_OPTIONS UBSAN_OPTIONS

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure
