#!/usr/bin/env bash
# Prints the CMake option that puts ccache in front of the compiler, when ccache is there, with
# the repository as its base folder so that a fresh clone elsewhere (CI) reuses the same cache.
if command -v ccache >/dev/null 2>&1; then
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER=/usr/bin/env;CCACHE_BASEDIR=$(pwd);CCACHE_NOHASHDIR=1;ccache"
fi
