// sonvarra convert FILE [--bits ...] [--rate HZ] [--channels 1|2] [--normalize] [-o OUT]
// sonvarra convert FILE --mp3 [--kbps ...] [--normalize] [-o OUT]
#include <QFileInfo>

#include "app/commands.h"
#include "app/session.h"
#include "formats/converter_command.h"

namespace qelm {
namespace {

// Turns one command line into one conversion and an exit code. parse fills ConvertArgs and judges
// which options go together; runConvert then maps the texts to list positions, checks the input,
// starts a Session, sets those positions on its converter's controls and runs it. A wrong command
// line ends with 2 before the file is looked at, a bad input or a failed conversion with 1.
struct ConvertArgs {
  QString file, out, bits, rate, channels, kbps;
  bool mp3 = false, normalize = false;
};

// Options may stand anywhere; "--" ends them so that a file name may start with "-".
bool parse(const QStringList& args, ConvertArgs& a, QString* error) {
  // i comes in by reference, so a step past the value also moves the loop below. On failure
  // args[i] has to be the option still, because the message quotes it.
  auto value = [&](int& i, QString& into) {
    if (takeValueAfter(args, i, &into)) return true;
    *error = args[i] + " needs a value";
    return false;
  };
  bool optionsDone = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& s = args[i];
    // Only the first "--" is swallowed: in "-- --" the second one falls through to the file name.
    // A lone "-" is taken as a file name too, as the unknown-option test wants more than one
    // character.
    if (!optionsDone && s == "--")
      optionsDone = true;
    else if (!optionsDone && s == "--bits") {
      if (!value(i, a.bits)) return false;
    } else if (!optionsDone && s == "--rate") {
      if (!value(i, a.rate)) return false;
    } else if (!optionsDone && s == "--channels") {
      if (!value(i, a.channels)) return false;
    } else if (!optionsDone && s == "--kbps") {
      if (!value(i, a.kbps)) return false;
    } else if (!optionsDone && (s == "-o" || s == "--out")) {
      if (!value(i, a.out)) return false;
    } else if (!optionsDone && s == "--mp3")
      a.mp3 = true;
    else if (!optionsDone && s == "--normalize")
      a.normalize = true;
    else if (!optionsDone && s.startsWith('-') && s.size() > 1) {
      *error = "unknown option " + s;
      return false;
    } else if (a.file.isEmpty())
      a.file = s;
    else {
      *error = "only one FILE may be given (also \"" + s + "\")";
      return false;
    }
  }
  // Checked after the loop so that the order of options does not matter: "--bits 24 --mp3" and
  // "--mp3 --bits 24" are both refused.
  if (a.file.isEmpty())
    *error = "FILE is missing";
  else if (a.mp3 && (!a.bits.isEmpty() || !a.rate.isEmpty() || !a.channels.isEmpty()))
    *error = "--bits, --rate and --channels belong to WAV conversion, not --mp3";
  else if (!a.mp3 && !a.kbps.isEmpty())
    *error = "--kbps needs --mp3";
  // The text doubles as the result, so the caller must pass in an empty string.
  return error->isEmpty();
}

int runConvert(CommandLine& cl) {
  ConvertArgs a;
  QString error;
  if (!parse(cl.args, a, &error)) {
    err() << "convert: " << error << "\n";
    return 2;
  }
  // Positions in these lists go to setIndex later, so a changed order would choose another format
  // without an error. "24" gives 2, no option gives 1 ("16"), and an unlisted "20" gives -1.
  static const QStringList kBits = {"8", "16", "24", "32", "f32", "64", "f64"};
  static const QStringList kKbps = {"96", "128", "192", "256", "320"};
  const int bitsItem = a.bits.isEmpty() ? 1 : kBits.indexOf(a.bits);
  int rateItem = 5;
  if (!a.rate.isEmpty()) {
    rateItem = -1;
    // The list ends at the first rate of 0. The comparison is by text, so "44100.0" matches
    // nothing and leaves -1.
    for (int i = 0; soxRateHz(i); ++i)
      if (QString::number(soxRateHz(i)) == a.rate) rateItem = i;
  }
  const int channelItem = a.channels.isEmpty() ? 1 : a.channels == "1" ? 0 : a.channels == "2" ? 1 : -1;
  const int kbpsItem = a.kbps.isEmpty() ? 4 : kKbps.indexOf(a.kbps);
  // The rates in the message are typed out while the check asks soxRateHz, so a new rate needs
  // both.
  if (bitsItem < 0)
    error = "--bits must be one of " + kBits.join(", ");
  else if (rateItem < 0)
    error = "--rate must be one of 8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000, 192000, 352800";
  else if (channelItem < 0)
    error = "--channels must be 1 or 2";
  else if (kbpsItem < 0)
    error = "--kbps must be one of " + kKbps.join(", ");
  if (!error.isEmpty()) {
    err() << "convert: " << error << "\n";
    return 2;
  }
  const QFileInfo info(a.file);
  if (!info.isFile()) {
    err() << "convert: " << a.file << ": " << inputFileProblem(a.file) << "\n";
    return 1;
  }
  const QString file = info.absoluteFilePath();
  // Without -o this stays empty instead of becoming a path, which leaves the choice of name to the
  // converter.
  const QString outPath = a.out.isEmpty() ? QString() : QFileInfo(a.out).absoluteFilePath();

  // Has to come before session.start, whose clean-up empties the working folders and would take
  // the input with them.
  if (refusedInWorkingFolders(cl, "convert", {{"the input", file}})) return 1;
  // Declared before the session, which holds on to its address, so that it is destroyed after it.
  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  session.start(cl.home, cl.executable);
  Converter& c = session.converter;
  err() << "convert: " << file << " ...\n";
  err().flush();
  QString written;
  if (a.mp3) {
    // The converter takes its settings from its controls, not from arguments, so they are set
    // before the call.
    c.mp3Rate.setIndex(kbpsItem);
    c.normalizeMp3.setChecked(a.normalize);
    written = c.convertWavToMp3From(file, outPath);
  } else {
    c.bits.setIndex(bitsItem);
    c.rate.setIndex(rateItem);
    c.channels.setIndex(channelItem);
    c.normalize.setChecked(a.normalize);
    written = c.convertAudioFileFrom(file, outPath);
  }
  const QStringList messages = session.messenger.messages();
  session.close();
  // An empty path is the sign of failure. The fallback line keeps exit code 1 from coming without
  // a word.
  if (written.isEmpty()) {
    for (const QString& m : messages) err() << "convert: " << m << "\n";
    if (messages.isEmpty()) err() << "convert: " << file << " could not be converted\n";
    return 1;
  }
  out() << written << "\n";
  out().flush();
  return 0;
}

const bool registered = registerCommand(
    {"convert",
     "convert FILE [--bits 8|16|24|32|f32|64|f64] [--rate HZ] [--channels 1|2] [--normalize] [-o OUT] | "
     "convert FILE --mp3 [--kbps 96|128|192|256|320] [--normalize] [-o OUT]",
     "Converts an audio file (wav, mp3, mp2, flac, ogg, wv, aac, m4a, ape, wma) with the program folder's converters.\n"
     "To WAV (the default): --bits, --rate and --channels choose the format (16 bit, 44100 Hz, stereo unless\n"
     "given); the file is written next to FILE as NAME_16b_sr44k1_Stereo.wav, or to OUT.\n"
     "To MP3 (--mp3): --kbps chooses the bit rate (320 unless given); written as NAME.mp3 next to FILE, or to OUT.\n"
     "--normalize brings the peak to -0.1 dBFS. \"--\" ends the options (for a FILE starting with \"-\").\n"
     "Prints the written file; exits 1 when the conversion fails, 2 for a wrong command line.\n",
     false, runConvert});

}  // namespace
}  // namespace qelm
