#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
python3 scripts/check_layers.py
bash scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
