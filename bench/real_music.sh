#!/usr/bin/env bash
# Real music for the benches, from Debian's game-music packages (listed in bench/music-packages.txt;
# nothing is downloaded from elsewhere and nothing lands in the repository). Installs what is
# missing and decodes the chosen tracks to 16-bit 44.1 kHz stereo WAV in OUTDIR (default
# build/bench-music), once. Prints the folder.
#   bash bench/real_music.sh [OUTDIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../build/bench-music}
mkdir -p "$out"
bash "$here/../scripts/install-deps.sh" "$here/music-packages.txt" >&2
# style name=source file
tracks=(
  "orchestral-a=/usr/share/games/wesnoth/1.16/data/core/music/journeys_end.ogg"
  "orchestral-b=/usr/share/games/wesnoth/1.16/data/core/music/the_city_falls.ogg"
  "folk-a=/usr/share/games/wesnoth/1.16/data/core/music/traveling_minstrels.ogg"
  "folk-b=/usr/share/games/wesnoth/1.16/data/core/music/knalgan_theme.ogg"
  "electronic-a=/usr/share/games/warzone2100/music/albums/aftermath_soundtrack/track17.opus"
  "electronic-b=/usr/share/games/warzone2100/music/albums/aftermath_soundtrack/track20.opus"
  "pop-a=/usr/share/games/etr/music/race1-jt.ogg"
  "pop-b=/usr/share/games/etr/music/freezingpoint.ogg"
)
for t in "${tracks[@]}"; do
  name=${t%%=*}
  src=${t#*=}
  [ -s "$out/$name.wav" ] && continue
  # At most 3:39, the length of a long single.
  ffmpeg -nostdin -loglevel error -y -i "$src" -t 219 -ar 44100 -ac 2 -sample_fmt s16 "$out/$name.wav"
done
echo "$out"
