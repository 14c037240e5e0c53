#!/usr/bin/env bash
# Sets up and runs every test: first the tests that limit the program's
# address space, which a sanitized build cannot run, in an optimised build;
# then all of them built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target memory_shortage_test
(cd build/release && ctest --output-on-failure -j"$(nproc)" -R 'ShortOfMemory')
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DZUVO_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$(nproc)"
cd build/asan
ctest --output-on-failure -j"$(nproc)"
