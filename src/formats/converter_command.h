#pragma once
// Command lines of the external converters, as argument lists. The program is named by its
// folder under Bin/ and its name; nothing here goes through a shell.

#include <QString>
#include <QStringList>
#include <optional>

namespace qelm {

struct ConverterCommand {
  QString folder;   // under Bin/: "Sox", "Faad", "Mac", "WMA", "Bs"
  QString program;  // "QELMsox" ...
  QStringList args;
  // The command as one line with every argument that holds a blank or is a path in double
  // quotes, for the status history and messages.
  QString text() const;
  bool operator==(const ConverterCommand&) const = default;
};

// A path as a converter argument that names that file and nothing else: sox takes "-x" for an
// option, "|cmd" for a command to run and "http:..." for an address, so such a relative path is
// given from "./".
QString pathArgument(const QString& path);

// Options of the convert page, in the order of the lists' items.
QStringList soxBitsOption(int bitsItem);  // "8 Bit PCM" -> {"-b","8"} ... "64 Bit Float" -> {"-b","64","-e","float"}
QStringList soxRateEffect(int rateItem);  // {"rate","44100"}
QStringList soxChannelsEffect(int channelItem);  // {"channels","2"}
int soxRateHz(int rateItem);                     // the rate of an item of the rate list, 0 outside
QStringList mp3BitRateOption(int item);          // {"-C","320"}: items 96, 128, 192, 256, 320

// The gain tail (" vol 6.30 dB") as arguments.
QStringList gainTailArgs(const QString& gainTail);

// The decoder for a lower-cased extension (".aac", ".m4a", ".ape", ".wma"), reading `name` and
// writing `base`.wav in the current folder; none for formats sox reads itself.
std::optional<ConverterCommand> decoderCommand(const QString& lowerExtension, const QString& name, const QString& base);
// Wait before and after a decoder, in ms.
int decoderWaitMs(const QString& lowerExtension);

// QELMsox [--norm=-0.1] INPUT BITS... DESTINATION CHANNELS... RATE... [TAIL...]
ConverterCommand soxWavCommand(const QString& input, const QString& destination, bool normalise,
                               const QStringList& bits, const QStringList& channels, const QStringList& rate,
                               const QString& gainTail);
// QELMsox [--norm=-0.1] SOURCE [-C RATE] DESTINATION [TAIL...]
ConverterCommand soxMp3Command(const QString& source, const QString& destination, bool normalise,
                               const QStringList& bitRate, const QString& gainTail);

}  // namespace qelm
