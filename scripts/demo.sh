#!/usr/bin/env bash
# Installs what is missing, builds, lays out a program folder and runs the main job on the demo:
# the analysis of the demo track and its reference, and the suggestion that matches one to the other.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
home=$root/build/demo-home
demo=$root/build/demo
bash "$root/scripts/setup-home.sh" "$home"
bash "$root/scripts/make-demo.sh" "$demo"
"$root/build/sonvarra" analyze "$demo/demo-track.wav" "$demo/demo-reference.wav" --home "$home"
"$root/build/sonvarra" suggest "$demo/demo-track.qlz" "$demo/demo-reference.qlz" --layout 6 --home "$home"
