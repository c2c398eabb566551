#!/usr/bin/env bash
# Installs what is missing, builds, lays out a program folder and runs the main job on the demo:
# the automatic master of the demo track against its reference, with the summary of the files made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
home=$root/build/demo-home
demo=$root/build/demo
bash "$root/scripts/setup-home.sh" "$home"
bash "$root/scripts/make-demo.sh" "$demo"
"$root/build/sonvarra" master "$demo/demo-track.wav" --reference "$demo/demo-reference.wav" \
  --out "$demo/master" --home "$home"
