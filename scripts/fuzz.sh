#!/usr/bin/env bash
# Builds the document fuzz target with clang into build-fuzz/ and runs it for a bounded time.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60; DENTARA_FUZZ_SEED picks the run, default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
seed="${DENTARA_FUZZ_SEED:-1}"
bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDENTARA_FUZZ=ON -DDENTARA_BUILD_TESTS=OFF -DDENTARA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target document_fuzz
# New inputs go to a scratch corpus in the build dir; fuzz/corpus only seeds it.
mkdir -p build-fuzz/corpus build-fuzz/artifacts
# Every stored input once first (-runs=0), then new inputs from a fixed seed: the same seed,
# binary and corpus repeat a failing run.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-fuzz/fuzz/document_fuzz -runs=0 -timeout=10 -rss_limit_mb=2048 fuzz/corpus
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./build-fuzz/fuzz/document_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -seed="$seed" -dict=fuzz/document.dict -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1 \
    build-fuzz/corpus fuzz/corpus
