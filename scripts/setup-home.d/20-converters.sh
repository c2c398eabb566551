#!/usr/bin/env bash
# Installs the converters and the loudness scanner into the program folder's Bin/.
# usage: 20-converters.sh HOME (BUILD_DIR names the build holding tools/r128gain)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
home=$1
build=${BUILD_DIR:-$root/build}
src=$root/tools/converters
install -D -m 755 "$src/QELMsox" "$home/Bin/Sox/QELMsox"
install -D -m 755 "$src/QELMfaad" "$home/Bin/Faad/QELMfaad"
install -D -m 755 "$src/QELMmac" "$home/Bin/Mac/QELMmac"
install -D -m 755 "$src/QELMwma2wav" "$home/Bin/WMA/QELMwma2wav"
if [ -x "$build/tools/r128gain" ]; then
  install -D -m 755 "$build/tools/r128gain" "$home/Bin/Bs/r128gain"
else
  echo "20-converters: $build/tools/r128gain is not built; the loudness scanner is missing" >&2
fi
