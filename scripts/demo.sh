#!/usr/bin/env bash
# Installs what is missing, builds, lays out a program folder and runs the main job on the demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
home=$root/build/demo-home
bash "$root/scripts/setup-home.sh" "$home"
bash "$root/scripts/make-demo.sh" "$root/build/demo"
"$root/build/sonvarra" automate "$root/demo/demo.script" --home "$home"
