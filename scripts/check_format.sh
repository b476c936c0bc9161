#!/usr/bin/env bash
# Fails when a C++ source differs from the repository's .clang-format (Debian's clang-format).
# With --fix, formats the files in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(--dry-run --Werror)
if [ "${1:-}" = "--fix" ]; then mode=(-i); fi
mapfile -t sources < <(find apps bench core desktop export fuzz persist scene solids tests \
    -type f \( -name '*.h' -o -name '*.cpp' \) -not -path 'tests/data/*' | sort)
clang-format "${mode[@]}" "${sources[@]}"
echo "format check: ${#sources[@]} files"
