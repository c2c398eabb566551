#!/usr/bin/env bash
# The installed program on its own: installs the build into a scratch prefix, then, with the source
# and build folders hidden from it, runs --version, lays out a program folder with setup and one
# implicitly through $QELM_HOME, and converts a short generated WAV with the installed converters.
# usage: installed_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "installed_tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/sonvarra share/sonvarra/Bin/Sox/QELMsox share/sonvarra/Bin/Faad/QELMfaad \
  share/sonvarra/Bin/Mac/QELMmac share/sonvarra/Bin/WMA/QELMwma2wav share/sonvarra/Bin/Bs/r128gain; do
  [ -x "$prefix/$f" ] || fail "$f is not installed as an executable"
done
for f in share/sonvarra/EQ.qlz share/applications/sonvarra.desktop share/icons/hicolor/scalable/apps/sonvarra.svg; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
grep -qx 'Exec=sonvarra' "$prefix/share/applications/sonvarra.desktop" || fail "the launcher does not start sonvarra"

sox -n -r 44100 -b 16 -c 2 "$work/tone.wav" synth 0.5 sine 440 gain -6

# Runs in a mount namespace where the source and build folders are empty, so that nothing the
# installed program does can reach them. Without namespaces (no permission) it runs as it is.
cat >"$work/run.sh" <<INNER
set -euo pipefail
cd "$work"
export HOME="$work/user" PATH=/usr/bin:/bin
unset QELM_HOME
mkdir -p "\$HOME"
"$prefix/bin/sonvarra" --version
"$prefix/bin/sonvarra" setup --home "$work/home"
QELM_HOME="$work/implicit" "$prefix/bin/sonvarra" convert "$work/tone.wav" --bits 24 -o "$work/tone24.wav"
"$prefix/bin/sonvarra" convert "$work/tone.wav" --mp3 --kbps 128 -o "$work/tone.mp3" --home "$work/home"
# No folder given and none laid out yet: the user's own folder is laid out.
"$prefix/bin/sonvarra" convert "$work/tone.wav" --rate 48000 -o "$work/tone48k.wav"
INNER
if unshare -r -m true 2>/dev/null; then
  unshare -r -m sh -c "mount -t tmpfs none '$build' && mount -t tmpfs none '$source' && bash '$work/run.sh'" \
    >"$work/log" 2>&1 || { cat "$work/log"; fail "the installed program failed with the source tree hidden"; }
  [ -e "$source/CMakeLists.txt" ] || fail "the source tree was not restored"
else
  echo "installed_tree: no mount namespaces here; the source tree stays visible" >&2
  bash "$work/run.sh" >"$work/log" 2>&1 || { cat "$work/log"; fail "the installed program failed"; }
fi
cat "$work/log"

grep -q "^sonvarra [0-9]" "$work/log" || fail "--version printed no version"
for home in "$work/home" "$work/implicit" "$work/user/.local/share/QELM"; do
  for f in Bin/Sox/QELMsox Bin/Faad/QELMfaad Bin/Mac/QELMmac Bin/WMA/QELMwma2wav Bin/Bs/r128gain EQ.qlz qelm.ina; do
    [ -f "$home/$f" ] || fail "$home/$f is missing"
  done
  cmp -s "$home/Bin/Sox/QELMsox" "$prefix/share/sonvarra/Bin/Sox/QELMsox" || fail "$home has another QELMsox"
  cmp -s "$home/Bin/Bs/r128gain" "$prefix/share/sonvarra/Bin/Bs/r128gain" || fail "$home has another r128gain"
done
[ -x "$work/implicit/Bin/Sox/QELMsox" ] || fail "the implicit program folder's QELMsox is not executable"
[ "$(soxi -b "$work/tone24.wav")" = 24 ] || fail "tone24.wav is not a 24-bit WAV"
[ "$(soxi -s "$work/tone24.wav")" = 22050 ] || fail "tone24.wav does not hold the 22050 frames of the tone"
[ "$(soxi -t "$work/tone.mp3")" = mp3 ] || fail "tone.mp3 is not an MP3"
[ "$(soxi -r "$work/tone48k.wav")" = 48000 ] || fail "tone48k.wav is not at 48000 Hz"
# Nothing was written beside the installed program.
[ ! -e "$prefix/bin/qelm.ina" ] && [ ! -e "$prefix/bin/Temp" ] || fail "the program wrote into $prefix/bin"
echo "installed_tree: ok"
