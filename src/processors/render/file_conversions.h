#pragma once
// The converters the chains and renders use, handed in by the composition root: conversion of
// any supported audio file to WAV, and MP3 encoding.

#include <QString>

namespace qelm {

class FileConversions {
 public:
  // bits 16 or 32 (float); extension of the source, e.g. ".flac". Both return whether the
  // destination was written; a failed conversion leaves an existing destination as it was.
  virtual bool convertToWav(const QString& source, const QString& destination, bool normalise, int bits,
                            const QString& extension) = 0;
  // Bit rate from the mastering MP3 boxes.
  virtual bool encodeMp3(const QString& source, const QString& destination, bool normalise,
                         const QString& extension) = 0;
  // The file the latest conversion wrote.
  virtual QString lastConverted() const = 0;
  // Why the latest conversion failed, with the system's reason (empty after one that did not).
  virtual QString lastError() const = 0;

 protected:
  ~FileConversions() = default;
};

}  // namespace qelm
