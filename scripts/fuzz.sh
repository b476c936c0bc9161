#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for its share of a bounded
# time: the document reader, share links and previous-version (DN2) codes. Each target first
# replays every stored input once, then fuzzes from a fixed seed, so that the same seed, binary
# and corpus repeat a failing run.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (default 60 seconds, shared by all targets;
# DENTARA_FUZZ_SEED picks the run, default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
seed="${DENTARA_FUZZ_SEED:-1}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(document share_code dn2); fi
each=$(( seconds / ${#targets[@]} ))
if [ "$each" -lt 1 ]; then each=1; fi

bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake $(bash scripts/launcher.sh) -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDENTARA_FUZZ=ON -DDENTARA_BUILD_TESTS=OFF -DDENTARA_BUILD_BENCH=OFF -DDENTARA_BUILD_APP=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]/%/_fuzz}"

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
    # New inputs go to a scratch corpus in the build dir; fuzz/corpus/<target> only seeds it.
    mkdir -p "build-fuzz/corpus/$target" build-fuzz/artifacts
    dict=()
    if [ -f "fuzz/$target.dict" ]; then dict=(-dict="fuzz/$target.dict"); fi
    echo "== $target: corpus replay, then ${each}s from seed $seed"
    "./build-fuzz/fuzz/${target}_fuzz" -runs=0 -timeout=10 -rss_limit_mb=2048 "fuzz/corpus/$target"
    "./build-fuzz/fuzz/${target}_fuzz" -max_total_time="$each" -timeout=10 -seed="$seed" \
        -rss_limit_mb=2048 "${dict[@]}" -artifact_prefix="build-fuzz/artifacts/$target-" \
        -print_final_stats=1 "build-fuzz/corpus/$target" "fuzz/corpus/$target"
done
