#!/bin/sh
# SPDX-License-Identifier: MIT
# wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]: runs a Windows console program through Wine with
# its exit code, as CMake's emulator for the windows build. PREFIX is the build's own Wine prefix
# (NODEAPP_WINEPREFIX in the environment takes its place), made once with `wineboot -i` under
# a lock, so that parallel tests never race to create it and nothing is written to the home
# directory.
set -eu
prefix=${NODEAPP_WINEPREFIX:-$1}
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all
booted=$prefix/.nodeapp-booted
if [ ! -f "$booted" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$booted" ]; then
      # wineserver -w: the prefix's registry is written out when its server ends.
      wineboot -i >/dev/null 2>&1 && wineserver -w ||
        { echo "wine-run.sh: wineboot -i failed in $prefix" >&2; exit 1; }
      touch "$booted"
    fi
  ) 9>"$prefix.lock"
fi
exec wine "$@"
