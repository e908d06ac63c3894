#!/usr/bin/env bash
# Checks the sources' format, builds Linarka with warnings as errors and passes every test:
# the unit and window tests on Qt's offscreen platform, the end-to-end test in its own X
# server, all of them again under AddressSanitizer, LeakSanitizer and UBSan, and the fuzzers
# of the file codecs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

# The sources keep the one format that .clang-format describes.
find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror

cmake --preset ci
cmake --build --preset ci -j "$jobs"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
cmake --preset asan
cmake --build --preset asan -j "$jobs"

# The fuzzers run for a fixed time each, and the sanitizer run, beside the other tests.
(ctest --preset fuzz) > build/fuzz/ctest.log 2>&1 &
fuzz=$!
(ctest --preset asan) > build/asan/ctest.log 2>&1 &
asan=$!
status=0
ctest --preset ci || status=$?
wait "$asan" || status=$?
wait "$fuzz" || status=$?
cat build/asan/ctest.log build/fuzz/ctest.log
exit "$status"
