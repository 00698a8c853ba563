#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
# The game alone: the test command builds the tests and benchmarks.
cmake --build build --target zozirovi
exec build/src/zozirovi
