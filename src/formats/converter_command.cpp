/*
 * Builds the argument lists for the external decoders and for SoX from file names and the item
 * numbers of choices. The small option functions return an empty list for an item they do not
 * know, so the command builders can append their results without testing them. Nothing is run
 * here.
 */
#include "formats/converter_command.h"

namespace qelm {

namespace {
const char* kNorm = "--norm=-0.1";
}  // namespace

// Keeps a relative name from being taken for an option, a pipe or a URL-like name: "-take.wav"
// becomes "./-take.wav". An absolute path starts with a slash and needs no prefix.
QString pathArgument(const QString& path) {
  if (path.isEmpty() || path.startsWith('/')) return path;
  const bool special = path.startsWith('-') || path.startsWith('|') || path.contains(':');
  return special ? "./" + path : path;
}

// An empty argument is quoted to stay visible. Quotes inside an argument are not escaped, so the
// exact values are those in args, not in this line.
QString ConverterCommand::text() const {
  QString line = program;
  for (const QString& a : args) {
    const bool quote = a.isEmpty() || a.contains(' ') || a.contains('/') || a.contains('"');
    line += ' ';
    line += quote ? '"' + a + '"' : a;
  }
  return line;
}

QStringList soxBitsOption(int bitsItem) {
  switch (bitsItem) {
    case 0:
      return {"-b", "8"};
    case 1:
      return {"-b", "16"};
    case 2:
      return {"-b", "24"};
    case 3:
      return {"-b", "32"};
    case 4:
      // Differs from item 3 only in the encoding: the width is 32 bits in both.
      return {"-b", "32", "-e", "float"};
    case 5:
      return {"-b", "64"};
    case 6:
      return {"-b", "64", "-e", "float"};
    default:
      return {};
  }
}

int soxRateHz(int rateItem) {
  // The last item is labelled "352,800 Hz" and gives that rate.
  static const int kRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000, 192000, 352800};
  // 0 means no such item, and soxRateEffect then adds no rate effect.
  return rateItem >= 0 && rateItem < 10 ? kRates[rateItem] : 0;
}

QStringList soxRateEffect(int rateItem) {
  const int hz = soxRateHz(rateItem);
  return hz ? QStringList{"rate", QString::number(hz)} : QStringList{};
}

QStringList soxChannelsEffect(int channelItem) {
  if (channelItem == 0) return {"channels", "1"};
  if (channelItem == 1) return {"channels", "2"};
  return {};
}

QStringList mp3BitRateOption(int item) {
  static const int kRates[] = {96, 128, 192, 256, 320};
  // The upper bound must follow the length of kRates.
  if (item < 0 || item > 4) return {};
  return {"-C", QString::number(kRates[item])};
}

// Skipping empty parts makes an empty tail add no argument at all; an empty string would reach SoX
// as one.
QStringList gainTailArgs(const QString& gainTail) { return gainTail.split(' ', Qt::SkipEmptyParts); }

// The extension is compared exactly, with its dot and in lower case; any other gives no command.
std::optional<ConverterCommand> decoderCommand(const QString& ext, const QString& name, const QString& base) {
  const QString in = pathArgument(name);
  const QString out = pathArgument(base + ".wav");
  if (ext == ".aac" || ext == ".m4a") return ConverterCommand{"Faad", "QELMfaad", {in, out}};
  if (ext == ".ape") return ConverterCommand{"Mac", "QELMmac", {in, out, "-d"}};
  if (ext == ".wma") return ConverterCommand{"WMA", "QELMwma2wav", {"-i", in, "-o", out}};
  return std::nullopt;
}

// Goes by extension, not by program: ".m4a" uses the same decoder as ".aac" but gets 200.
int decoderWaitMs(const QString& ext) { return ext == ".aac" ? 500 : 200; }

ConverterCommand soxWavCommand(const QString& input, const QString& destination, bool normalise,
                               const QStringList& bits, const QStringList& channels, const QStringList& rate,
                               const QString& gainTail) {
  ConverterCommand c{"Sox", "QELMsox", {}};
  if (normalise) c.args << kNorm;
  // SoX reads the order: a format option applies to the file name after it, and effects follow the
  // output file. Moved before the input, the bits would describe the source instead.
  c.args << pathArgument(input) << bits << pathArgument(destination) << channels << rate << gainTailArgs(gainTail);
  return c;
}

ConverterCommand soxMp3Command(const QString& source, const QString& destination, bool normalise,
                               const QStringList& bitRate, const QString& gainTail) {
  ConverterCommand c{"Sox", "QELMsox", {}};
  if (normalise) c.args << kNorm;
  // The bit rate stands before the destination because it is an option of the output file.
  c.args << pathArgument(source) << bitRate << pathArgument(destination) << gainTailArgs(gainTail);
  return c;
}

}  // namespace qelm
