#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: a normal build and the cluster
# test on its program, then a build under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# threaded tests under ThreadSanitizer, then 30 seconds of each reader's fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
BUILD_DIR=$root/build bash "$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j2 --timeout 900)
# The cluster job script on a one-node Slurm cluster; it says "cluster-test: skipped: ..." where the
# machine cannot run one (no root, no apt-get, daemons that will not start).
BUILD_DIR=$root/build bash "$root/scripts/cluster-test.sh"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
BUILD_DIR=$root/build-asan BUILD_TYPE=Debug bash "$root/scripts/build.sh" -DSONVARRA_SANITIZE=ON -DSONVARRA_BENCH=OFF
(cd "$root/build-asan" && ctest --output-on-failure -j2 --timeout 1800 -LE no-sanitize)
# ThreadSanitizer: the engine, renders, the bindings between worker and window, the automation
# that drives renders, the mastering sequence and the two-core runner of its analyses (only the
# targets those tests need are built). The test programs start programs with their own copy of
# memory (tests/tsan/clone_as_fork.cpp); the sanitizer's stop on a thread started after a fork in
# a threaded process stays on, to catch any program start that still shares it.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSONVARRA_TSAN=ON -DSONVARRA_BENCH=OFF \
  >/dev/null
CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true ninja -C "$root/build-tsan" -j "$(nproc)" test_dsp test_ui test_app test_analysis \
  sonvarra
(cd "$root/build-tsan" && ctest --output-on-failure -j2 --timeout 1800 -L '^dsp$' -LE sound &&
  ctest --output-on-failure -j2 --timeout 1800 \
    -R '^(BindingTest|Automation|DspAutomation|LoudnessAutomation|MasteringSequencer|MasteringAutomation|PairRunner)\.')
# Each reader's fuzz target for 30 seconds (clang build of the fuzz targets and their libraries only).
bash "$root/scripts/fuzz.sh" all 30
# The Debian package: its file list and its dependencies.
bash "$root/scripts/check-package.sh"
