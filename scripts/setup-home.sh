#!/usr/bin/env bash
# Lays out a program folder: working folders, the converters in Bin/, the options file.
# The program does it all itself (sonvarra setup, from the build's share/sonvarra/); later set-up
# steps may add themselves in setup-home.d/.
# usage: setup-home.sh [DIR] (default: $QELM_HOME, else ~/.local/share/QELM)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
home=${1:-${QELM_HOME:-$HOME/.local/share/QELM}}
mkdir -p "$home/Bin"
# Working folders, EQ.qlz, the options file qelm.ina, the converters and the loudness scanner.
"$build/sonvarra" setup --home "$home" >/dev/null
# Each setup step of later modules adds itself below.
for step in "$root"/scripts/setup-home.d/*.sh; do
  [ -e "$step" ] || continue
  BUILD_DIR="$build" bash "$step" "$home"
done
echo "setup-home: program folder ready at $home"
