#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose only output is a null sink, so playback
# goes through a real sound server on a machine without sound hardware.
set -u
if ! command -v pulseaudio >/dev/null; then
  echo "with-null-sink: pulseaudio is not installed" >&2
  exit 1
fi
dir=$(mktemp -d)
export XDG_RUNTIME_DIR=$dir PULSE_SERVER=unix:$dir/pulse-native HOME=$dir
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --log-target=stderr \
  -L "module-null-sink sink_name=null" -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/pulse-native" \
  >"$dir/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  [ -S "$dir/pulse-native" ] && break
  sleep 0.1
done
if [ ! -S "$dir/pulse-native" ]; then
  echo "with-null-sink: the sound server did not start:" >&2
  cat "$dir/server.log" >&2
  kill "$server" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
"$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $rc
