#!/usr/bin/env bash
# Installs what is missing, builds the game and runs every test: first the
# unit, window and end-to-end game tests on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the whole suite on the release build. The
# last lines are the release suite's ctest summary. Two tests run at a time:
# the end-to-end ones mostly wait on the game, and each has its own desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --tests

# Any sanitizer report fails the test that caused it; leaks are reported at exit.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOZIROVI_SANITIZE=ON
cmake --build build-asan

# The fuzz and release builds go on beside the sanitizer suite, whose
# end-to-end tests mostly wait on the game; at a lower priority, so the tests
# come first. Their output is shown once the suite is done.
builds_log=$(mktemp)
setsid -w nice -n 10 bash -c '
  set -euo pipefail
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZOZIROVI_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build-fuzz --target fuzz_bitmap fuzz_sound fuzz_seeds
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build build' >"$builds_log" 2>&1 &
builds=$!
trap 'kill -- -$builds 2>/dev/null || true' EXIT

# The soak and the packaging checks only on the release build.
(cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -LE 'soak|desktop')
unset ASAN_OPTIONS UBSAN_OPTIONS

built=0
wait $builds || built=$?
trap - EXIT
cat "$builds_log"
rm -f "$builds_log"
if [ $built -ne 0 ]; then
  echo "the fuzz or release build failed" >&2
  exit 1
fi

# A few seconds of each loader's fuzz target over its seeds, so they keep
# building and a crash on a known kind of input shows here (README, Fuzzing).
for target in bitmap sound; do
  corpus=$(mktemp -d)
  if ! build-fuzz/tests/fuzz/fuzz_$target -max_total_time=5 -max_len=65536 -print_final_stats=1 \
      "$corpus" "build-fuzz/tests/fuzz/seeds/$target" >"$corpus.log" 2>&1; then
    cat "$corpus.log"
    echo "fuzz_$target failed" >&2
    exit 1
  fi
  echo "fuzz_$target: $(grep -E '^Done' "$corpus.log")"
  rm -rf "$corpus" "$corpus.log"
done

cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
