#!/usr/bin/env bash
# Builds the Debian package from the normal build folder and checks that it holds the program, its
# converters, scanner, weighting spectrum and launcher, and that it depends on what the program runs
# with (Qt 6, libsndfile, FFTW, libebur128, SoX with its format library, ffmpeg, faad).
# usage: check-package.sh (BUILD_DIR names the build folder, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
fail() { echo "check-package: $*" >&2; exit 1; }

# A fresh tree is configured first; only what the package holds is built.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
ninja -C "$build" sonvarra weighting_spectrum >/dev/null
rm -f "$build"/sonvarra_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack could not build the package"
debs=("$build"/sonvarra_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single sonvarra_*.deb in $build"
deb=${debs[0]}

files=$(dpkg-deb -c "$deb" | awk '{print $1, $NF}')
for f in usr/bin/sonvarra usr/share/sonvarra/Bin/Sox/QELMsox usr/share/sonvarra/Bin/Faad/QELMfaad \
  usr/share/sonvarra/Bin/Mac/QELMmac usr/share/sonvarra/Bin/WMA/QELMwma2wav usr/share/sonvarra/Bin/Bs/r128gain; do
  grep -Eq "^-rwxr-xr-x \./$f\$" <<<"$files" || fail "$f is not in the package as an executable"
done
for f in usr/share/sonvarra/EQ.qlz usr/share/applications/sonvarra.desktop \
  usr/share/icons/hicolor/scalable/apps/sonvarra.svg; do
  grep -Eq "^-rw-r--r-- \./$f\$" <<<"$files" || fail "$f is not in the package"
done
# Nothing from the build or the tests slips in.
extra=$(grep -Ev '^d' <<<"$files" | grep -Ev ' \./usr/(bin/sonvarra|share/sonvarra/|share/applications/|share/icons/)' || true)
[ -z "$extra" ] || fail "unexpected files in the package: $extra"

depends=$(dpkg-deb -f "$deb" Depends)
# Each name must stand as a whole package name in the field.
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 libqt6multimedia6 libqt6printsupport6 libsndfile1 \
  libfftw3-single3 libebur128-1 sox libsox-fmt-all ffmpeg faad; do
  grep -Eq "(^|, )$p( \(|,|\$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = sonvarra ] || fail "the package is not named sonvarra"
echo "check-package: $(basename "$deb") holds the program, its converters and launcher; Depends: $depends"
