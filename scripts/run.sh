#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program on the default design.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/apps/dentara-cli/dentara-cli "${@:-outline}"
