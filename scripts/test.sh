#!/usr/bin/env bash
# Sets up and runs every test: first all of them built with AddressSanitizer
# and UndefinedBehaviorSanitizer; then, in an optimised build, every test
# that pass skipped. Those are the tests that limit the program's address
# space, make its allocations fail or measure what its heap gives back,
# which the sanitizers' own allocator and shadow memory keep from running;
# whatever skips under the sanitizers is picked up here, with no list to
# keep. The command fails when either pass does.
#
# Builds and test runs take as many jobs as there are cores, or
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL where they are set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
build_jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
test_jobs="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DZUVO_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$build_jobs"
report="$PWD/build/asan/sanitized-run.xml"
rm -f "$report"
status=0
(cd build/asan && ctest --output-on-failure -j"$test_jobs" --output-junit "$report") || status=$?
# The test programs that hold a skipped test, and a pattern that picks out
# those tests; nothing when none was skipped.
listing=$(python3 scripts/skipped_tests.py build/asan "$report")
mapfile -t skipped <<<"$listing"
if ((${#skipped[@]} == 3)); then
  echo "The ${skipped[2]} tests that the sanitized build skipped, in an optimised build:"
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  # shellcheck disable=SC2086  # one word a program
  cmake --build build/release -j"$build_jobs" --target ${skipped[0]}
  found=$(cd build/release && ctest -N -R "${skipped[1]}" | sed -n 's/^Total Tests: //p')
  if [[ "$found" != "${skipped[2]}" ]]; then
    echo "the optimised build has ${found:-no} of the ${skipped[2]} tests the sanitized build skipped" >&2
    status=1
  fi
  (cd build/release && ctest --output-on-failure --no-tests=error -j"$test_jobs" -R "${skipped[1]}") || status=$?
fi
exit "$status"
