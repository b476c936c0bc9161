#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program. Without a display it runs
# the program under a virtual X server, saves its window as a picture and prints the path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
program=./build/apps/dentara/dentara
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$@"
fi
echo "No display: running Dentara under xvfb-run and saving its window as a picture."
shot="$PWD/build/dentara-screenshot.png"
# A data folder of its own, so the picture shows the design given (or the default one).
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
XDG_DATA_HOME="$data" xvfb-run -a -s "-screen 0 1600x1000x24" "$program" --screenshot "$shot" "$@"
echo "$shot"
