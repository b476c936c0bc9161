#!/usr/bin/env bash
# Configures and builds Dentara into build/ (Release, Ninja).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake $(bash scripts/launcher.sh) -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)"
