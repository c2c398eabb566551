#pragma once
// An MP3 whose true peak stays under the delivery ceiling after encoding: encoded from a copy
// limited kMp3MarginDb lower, measured, and when the encoder's overshoot still passes the ceiling
// made once more from a copy limited lower by the excess.

#include <QString>
#include <functional>

#include "tools/converter.h"
#include "tools/limited_render.h"

namespace qelm {

struct CheckedMp3 {
  bool ok = false;
  QString why;                   // why the MP3 could not be made
  LimitedRenderResult measured;  // of the MP3 as encoded
};

// `makeFeed(ceilingDb)` writes the limited copy to `feed` (its result's ok says whether it could);
// it is called when the copy is missing or must be lower. The copy is removed afterwards.
CheckedMp3 encodeUnderCeiling(Converter& converter, const QString& feed, const QString& mp3,
                              const std::function<LimitedRenderResult(double ceilingDb)>& makeFeed);

}  // namespace qelm
