// The converters' argument lists: any path goes in as one argument naming that file, never split,
// never taken for an option, a command or an address.
#include "harness.h"
#include "formats/converter_command.h"

namespace qelm::fuzz {

namespace {

void requirePathArgument(const QString& given, const QString& argument) {
  require(argument == given || argument == "./" + given, "a path argument names the path given");
  require(!argument.startsWith('-') && !argument.startsWith('|'), "no path argument reads as an option or command");
  if (!argument.startsWith('/'))
    require(!argument.section('/', 0, 0).contains(':'), "no relative path argument reads as an address");
}

}  // namespace

void checkConverterArgs(const QByteArray& input) {
  // Pieces separated by NUL: input path, destination path, file extension, gain tail.
  const QList<QByteArray> parts = input.split('\0');
  // value() gives an empty text for a piece the input lacks, so short inputs need no length check;
  // those without both paths end below.
  const QString in = QString::fromUtf8(parts.value(0));
  const QString out = QString::fromUtf8(parts.value(1));
  const QString ext = QString::fromUtf8(parts.value(2)).toLower();
  const QString tail = QString::fromUtf8(parts.value(3));
  if (in.isEmpty() || out.isEmpty()) return;
  const QStringList tailArgs = gainTailArgs(tail);
  for (const QString& a : tailArgs) require(!a.isEmpty() && !a.contains(' '), "the gain tail splits at blanks only");

  const ConverterCommand wav =
      soxWavCommand(in, out, true, soxBitsOption(1), soxChannelsEffect(1), soxRateEffect(5), tail);
  // Nine fixed arguments plus the tail: with three tail pieces the count is 12. A path with blanks
  // that got split would raise it. The count also has to hold before positions 1 and 4 are looked
  // at.
  require(wav.args.size() == 1 + 1 + 2 + 1 + 2 + 2 + tailArgs.size(), "a WAV command has its arguments");
  requirePathArgument(in, wav.args[1]);
  requirePathArgument(out, wav.args[4]);
  const ConverterCommand mp3 = soxMp3Command(in, out, false, mp3BitRateOption(4), tail);
  require(mp3.args.size() == 1 + 2 + 1 + tailArgs.size(), "an MP3 command has its arguments");
  requirePathArgument(in, mp3.args[0]);
  requirePathArgument(out, mp3.args[3]);
  if (const auto d = decoderCommand(ext, in, out)) {
    // QELMwma2wav takes its input at position 1 and its output at 3; the other decoders take them
    // at 0 and 1. An extension without a decoder skips this block.
    const int at = d->program == "QELMwma2wav" ? 1 : 0;
    requirePathArgument(in, d->args[at]);
    requirePathArgument(out + ".wav", d->args[at == 1 ? 3 : 1]);
  }
  require(!wav.text().isEmpty(), "the command has a text form");
}

QList<QByteArray> converterArgsSeeds() {
  // The cases are a path with blanks, names that start with a dash, and a leading bar with a
  // destination that looks like an address.
  const QList<QList<QByteArray>> cases = {
      {"/home/user/Music/Song one.mp3", "/tmp/QELM/Temp/Song one.wav", ".mp3", " vol 6.30 dB"},
      {"-x.aac", "-x", ".aac", ""},
      {"|echo hi.wma", "http://x", ".wma", " vol -1.0 dB"},
  };
  QList<QByteArray> seeds;
  for (const auto& c : cases) seeds << c.join('\0');
  return seeds;
}

}  // namespace qelm::fuzz
