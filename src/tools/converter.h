#pragma once
// The external converters: conversion to WAV (formats, bit depth, rate, channels, normalising,
// gain), MP3 encoding, and the two commands of the convert page. Programs are started from the
// program folder's Bin/ with an argument list, in the working folder `Convert`.

#include <functional>

#include "core/atomic_file.h"
#include "core/clock.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "formats/converter_command.h"

namespace qelm {

// Where an MP3's bit rate comes from: the convert page's list, the mastering boxes (the last
// ticked wins), or 320 kbit/s whatever either says.
enum class Mp3RateOrigin { ConvertPage, MasteringBoxes, At320 };

class Converter {
 public:
  static constexpr const char* kAudioFilter =
      "Audio Files|*.wav;*.mp3;*.mp2;*.flac;*.ogg;*.wv;*.aac;*.m4a;*.ape;*.wma;";

  Converter(ControlModel& model, Status& status, Messenger& messenger, const Clock& clock,
            std::function<ProgramFolder()> folder);

  // forceBits 16, 24 or 32 writes that PCM depth at 44100 Hz stereo; 0 uses the convert page.
  // Both conversions replace the destination only with a whole output that is as long as the
  // source (see core/atomic_file.h); true when they did, else lastError() says why and an existing
  // destination is left as it was.
  bool ConvertToWav(const QString& source, const QString& destination, bool normalise, int forceBits,
                    const QString& extension);
  bool EncodeMp3(const QString& source, const QString& destination, bool normalise, Mp3RateOrigin origin,
                 const QString& extension);
  // The same encode of a WAV the program made itself, read where it is: no copy into the working
  // folder and no settling pauses around the encoder (the mastering's MP3 files).
  bool encodeOwnWav(const QString& source, const QString& destination, Mp3RateOrigin origin);
  // Runs one converter in the working folder until it ends. True when it ended with success.
  bool RunConverter(const ConverterCommand& command);
  void ConvertAudioFile();
  void ConvertWavToMp3();

  // The two commands without their dialogs. They return the file written next to the chosen file
  // (or `output` when given), empty on failure after saying why.
  QString convertAudioFileFrom(const QString& file, const QString& output = QString());
  QString convertWavToMp3From(const QString& file, const QString& output = QString());

  // The command lines the conversions build from the current settings.
  ConverterCommand wavCommand(const QString& input, const QString& destination, bool normalise, int forceBits) const;
  ConverterCommand mp3Command(const QString& source, const QString& destination, bool normalise,
                              Mp3RateOrigin origin) const;
  // "_24b_sr48k_Stereo.wav" for the convert page's current settings.
  QString convertSuffix() const;

  QString lastConverted;  // destination of the latest conversion
  QString gainTail;       // " vol 6.30 dB" while loudness files are written

  bool running() const { return running_ > 0; }
  // The converter's error output of the latest failed run, or why it could not start.
  QString lastError() const { return lastError_; }
  // Every command run since the latest conversion started.
  const QVector<ConverterCommand>& commands() const { return commands_; }
  QString programPath(const ConverterCommand& command) const;

  ComboBox& bits;
  ComboBox& rate;
  ComboBox& channels;
  CheckBox& normalize;
  ComboBox& mp3Rate;
  CheckBox& normalizeMp3;
  CheckBox& hideConsole;
  CheckBox& minimizeConsole;
  CheckBox* masterTo[5];  // 96, 128, 192, 256, 320

 private:
  bool prepareWorkFolder(const QString& source, QString* copy);
  // The first steps of both conversions: the destination is not the source, the output's temporary
  // is open beside it, the working folder holds the source's copy (unless copy is null).
  bool encodeMp3(const QString& source, const QString& destination, bool normalise, Mp3RateOrigin origin,
                 bool staged);
  bool startConversion(const QString& source, const QString& kind, AtomicFile& output, QString* copy);
  bool commitOutput(AtomicFile& output, bool mp3, double inputLength);
  // Whether a WAV conversion with these settings writes 16-bit 44100 Hz stereo PCM.
  bool writesCdFormat(int forceBits) const;
  bool copyInto(const QString& source, AtomicFile& output);
  void cleanWorkFolder(const QString& copy);
  QString openAudioFile(const QString& title, const QString& filter);

  ControlModel& model_;
  Status& status_;
  Messenger& messenger_;
  const Clock& clock_;
  std::function<ProgramFolder()> folder_;
  int running_ = 0;
  QString lastError_;
  QVector<ConverterCommand> commands_;
};

}  // namespace qelm
