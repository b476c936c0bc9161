#!/usr/bin/env bash
# Configures and builds Dentara into build/ (Release, Ninja). DENTARA_WERROR=ON makes warnings
# errors, as CI does.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake $(bash scripts/launcher.sh) -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDENTARA_WERROR="${DENTARA_WERROR:-OFF}" >/dev/null
cmake --build build --parallel "$(nproc)"
