#pragma once
// The converters the chains and renders use, handed in by the composition root: conversion of
// any supported audio file to WAV, and MP3 encoding.

#include <QString>
#include <functional>

namespace qelm {

struct FileConversions {
  // bits 16 or 32 (float); extension of the source, e.g. ".flac". Both return whether the
  // destination was written; a failed conversion leaves an existing destination as it was.
  std::function<bool(const QString& source, const QString& destination, bool normalise, int bits,
                     const QString& extension)>
      convertToWav;
  // Bit rate from the mastering MP3 boxes, or 320 kbit/s when at320.
  std::function<bool(const QString& source, const QString& destination, bool normalise, const QString& extension,
                     bool at320)>
      encodeMp3;
  // The file the latest conversion wrote.
  std::function<QString()> lastConverted;
};

}  // namespace qelm
