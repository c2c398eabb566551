// The convert and loudness commands and the tools' buttons driven by automation, as a user runs them.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

#include "app/command_fixture.h"

namespace qelm::test {
namespace {

// The number printed after `label` on its line; NaN when absent.
double valueAfter(const QString& output, const QString& label) {
  // Only the text between the end of the label and the next space is parsed, so a label passed
  // here has to include the blank before its number: with "true peak: " a line "true peak: -20.3
  // dB" gives -20.3. The first match in the output counts. NaN compares false with everything, so
  // a missing label or an unreadable number fails the EXPECT_NEAR that uses it.
  const int at = output.indexOf(label);
  if (at < 0) return std::nan("");
  bool ok = false;
  const double v = output.mid(at + label.size()).section(' ', 0, 0).toDouble(&ok);
  return ok ? v : std::nan("");
}

using ToolCommands = CommandFolders;

// A converted file is named after its source plus bits, rate and channels. An option that is left
// out falls back to 16 bit, 44.1 kHz or stereo, and that default still appears in the name.
TEST_F(ToolCommands, ConvertShapes) {
  const QString song = tone("song.flac");
  struct Case {
    QStringList args;
    const char* written;
    int subformat, rate, channels;
  };
  // The cases put options before and after the file name, because both orders have to work. Float
  // formats put the letter last in the name, so f64 becomes "64f". With -o the given path replaces
  // the derived name, and "x/../n.wav" has to end up as n.wav in the music folder although the
  // test makes no folder x.
  const Case cases[] = {
      {{"song.flac", "--bits", "24", "--rate", "48000"}, "song_24b_sr48k_Stereo.wav", SF_FORMAT_PCM_24, 48000, 2},
      {{"song.flac"}, "song_16b_sr44k1_Stereo.wav", SF_FORMAT_PCM_16, 44100, 2},
      {{"--channels", "1", "--bits", "f64", "song.flac"}, "song_64f_sr44k1_Mono.wav", SF_FORMAT_DOUBLE, 44100, 1},
      {{"song.flac", "--bits", "f32", "--normalize", "-o", "x/../n.wav"}, "n.wav", SF_FORMAT_FLOAT, 44100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString output;
    ASSERT_EQ(run(QStringList{"convert"} + c.args, &output), 0) << output.toStdString();
    // The file is opened and its header read, so a right name on wrong contents still fails.
    // SF_FORMAT_SUBMASK strips the container bits and leaves the sample format to compare.
    const AudioInfo a = audioInfo(music + "/" + c.written);
    EXPECT_EQ(a.format & SF_FORMAT_SUBMASK, c.subformat);
    EXPECT_EQ(a.rate, c.rate);
    EXPECT_EQ(a.channels, c.channels);
    EXPECT_TRUE(output.contains(QString(c.written))) << output.toStdString();
  }
  QString output;
  // The input is the file the second case above wrote, so this has to run after the loop. An MP3
  // gets no bits, rate or channels suffix; only the extension changes.
  ASSERT_EQ(run({"convert", "song_16b_sr44k1_Stereo.wav", "--mp3", "--kbps", "128"}, &output), 0)
      << output.toStdString();
  EXPECT_GT(audioInfo(music + "/song_16b_sr44k1_Stereo.mp3").frames, 0);
  // The program's own Convert folder must hold no leftovers once the commands have ended.
  EXPECT_TRUE(QDir(home + "/Convert").isEmpty());
}

// Exit code 2 stands for arguments that are wrong in themselves, 1 for a well-formed command whose
// work cannot be done. The song is a real tone, so the option cases cannot fail for want of an
// input.
TEST_F(ToolCommands, ConvertErrors) {
  tone("song.wav");
  struct Case {
    QStringList args;
    int rc;
    const char* says;
  };
  const Case cases[] = {
      {{"convert"}, 2, "FILE is missing"},
      {{"convert", "song.wav", "--bits", "12"}, 2, "--bits must be one of"},
      {{"convert", "song.wav", "--rate", "44000"}, 2, "--rate must be one of"},
      {{"convert", "song.wav", "--channels", "6"}, 2, "--channels must be 1 or 2"},
      {{"convert", "song.wav", "--mp3", "--kbps", "64"}, 2, "--kbps must be one of"},
      {{"convert", "song.wav", "--kbps", "128"}, 2, "--kbps needs --mp3"},
      {{"convert", "nothing.wav"}, 1, "nothing.wav: no such file"},
      {{"convert", "song.wav", "-o", "song.wav"}, 1, "would replace the file itself"},
      {{"convert", "song.wav", "--mp3", "-o", "song.wav"}, 1, "Saved MP3 file must have a different name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString output;
    EXPECT_EQ(run(c.args, &output), c.rc);
    EXPECT_TRUE(output.contains(c.says)) << output.toStdString();
  }
  // Two of the cases above named the song as its own output. It must still be readable audio after
  // those refusals.
  EXPECT_GT(audioInfo(music + "/song.wav").frames, 0);
  // A file that is no audio: no output, and the command says so.
  QFile junk(music + "/junk.ogg");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // The bytes begin with the Ogg page marker, so a look at the extension or the first four bytes
  // alone would take this for audio; the failure has to come from decoding.
  junk.write("OggS but not really");
  junk.close();
  QString output;
  EXPECT_EQ(run({"convert", "junk.ogg"}, &output), 1);
  EXPECT_TRUE(output.contains("could not be converted")) << output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(music + "/junk_16b_sr44k1_Stereo.wav"));
}

// Both names start with a dash, so they reach the commands only behind "--", which ends the
// options. The first also holds spaces, quotes, a non-ASCII letter and shell syntax, and has to
// arrive as one unchanged argument.
TEST_F(ToolCommands, HostileNamesOnTheCommandLine) {
  for (const QString& name : {QString("-$(touch PWNED) `touch PWNED`; rm -rf x 'q' \"d\" ü.wav"), QString("--x.aac")}) {
    SCOPED_TRACE(name.toStdString());
    tone(name);
    QString output;
    ASSERT_EQ(run({"convert", "--bits", "24", "--", name}, &output), 0) << output.toStdString();
    const QString base = QFileInfo(name).completeBaseName();
    EXPECT_EQ(audioInfo(music + "/" + base + "_24b_sr44k1_Stereo.wav").format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_24);
    ASSERT_EQ(run({"loudness", "--write", "--target", "-16", "--", name}, &output), 0) << output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(music + "/" + base + "_-16LUFS_16b.wav")) << output.toStdString();
  }
  // If a shell ever interpreted the name, its touch would leave a file PWNED in the folder that
  // shell ran in. The music folder is where the command runs; the others are the program's folders
  // and their parent.
  for (const QString& d : {music, home, home + "/Convert", home + "/Temp", dir.path()})
    EXPECT_FALSE(QFileInfo::exists(d + "/PWNED")) << d.toStdString();
}

TEST_F(ToolCommands, LoudnessReportAndFiles) {
  // The expected figures follow from the level of -20.3: reaching the default target of -14 takes
  // 6.3 dB, and the relative gain of -2.7 is the step from -20.3 to -23.
  tone("song.flac", -20.3, 8);
  QString output;
  ASSERT_EQ(run({"loudness", "song.flac"}, &output), 0) << output.toStdString();
  EXPECT_NEAR(valueAfter(output, "integrated loudness: "), -20.3, 0.05) << output.toStdString();
  EXPECT_TRUE(output.contains("target: -14 LUFS"));
  EXPECT_NEAR(valueAfter(output, "relative gain: "), -2.7, 0.05);
  EXPECT_NEAR(valueAfter(output, "gain to target: "), 6.3, 0.05);
  EXPECT_NEAR(valueAfter(output, "true peak: "), -20.3, 0.15);  // five characters of the report
  EXPECT_TRUE(output.contains("loudness range: 0.00 LU"));
  // Without --write the command only reports, so the song stays alone in its folder.
  EXPECT_EQ(QDir(music).entryList(QDir::Files), QStringList{"song.flac"});

  const QString out = dir.path() + "/out";
  // A target given by service name puts that name in the file names, where a number would give
  // "_-16LUFS". Measuring the 24 bit result again shows that the gain was really applied and
  // landed on -16.
  ASSERT_EQ(run({"loudness", "song.flac", "--target", "apple", "--write", "--out", out}, &output), 0)
      << output.toStdString();
  QStringList files = QDir(out).entryList(QDir::Files);
  // Sorting by character code fixes the order for the comparison: "." comes before "_", so the MP3
  // is first.
  files.sort();
  EXPECT_EQ(files, (QStringList{"song_Apple.mp3", "song_Apple_16b.wav", "song_Apple_24b.wav", "song_Apple_32b.wav"}));
  ASSERT_EQ(run({"loudness", out + "/song_Apple_24b.wav"}, &output), 0);
  EXPECT_NEAR(valueAfter(output, "integrated loudness: "), -16.0, 0.1) << output.toStdString();
  EXPECT_TRUE(QDir(home + "/Temp").isEmpty());

  for (const QStringList& bad : {QStringList{"loudness", "song.flac", "--target", "napster"},
                                 QStringList{"loudness", "song.flac", "--target", "3"}}) {
    EXPECT_EQ(run(bad, &output), 2) << bad.join(' ').toStdString();
    EXPECT_TRUE(output.contains("--target")) << output.toStdString();
  }
}

TEST_F(ToolCommands, SilentFileIsNotANumber) {
  ASSERT_TRUE(writeWav(music + "/quiet.wav", silence(3)));
  QString output;
  // Silence has no integrated loudness, so no gain can be worked out from it. Even with --write
  // the command has to stop with 1 before it creates a file.
  EXPECT_EQ(run({"loudness", "quiet.wav", "--write"}, &output), 1);
  EXPECT_TRUE(output.contains("not a number")) << output.toStdString();
  EXPECT_EQ(QDir(music).entryList(QDir::Files), QStringList{"quiet.wav"});
}

TEST_F(ToolCommands, ButtonsThroughAutomation) {
  tone("song.flac");
  const QString script = music + "/script.txt";
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Each answer is queued before the click that opens its dialog, and "wait idle" holds the script
  // until that job ends. The order matters, since the RMS scan opens the 24 bit file that the
  // first conversion writes.
  f.write(QString("set ComboBoxSoxBit \"24 Bit PCM\"\n"
                  "answer open " +
                  music +
                  "/song.flac\n"
                  "click \"Convert Audio File to WAV format\"\n"
                  "wait idle\n"
                  "set QELMspotifyLUman 1\n"
                  "set QELMspotifyLU 0\n"
                  "set QELMspotifyTarget -12\n"
                  "set QELMlufsMP3 0\n"
                  "answer open " +
                  music +
                  "/song.flac\n"
                  "click \"DSP-Loudness Processor/LUFS Streaming Services/QELM Spotify\"\n"
                  "wait idle\n"
                  "print L1suggrmsMlufsC\n"
                  "print LUFSscanReference\n"
                  "set ComboBox21 49\n"
                  "print DSPLoudnessSsystem\n"
                  "answer open " +
                  music +
                  "/song_24b_sr44k1_Stereo.wav\n"
                  "click \"QELM RMS Scan\"\n"
                  "wait idle\n"
                  "print l1loudMaxL\n"
                  "print-status-history\n")
              .toUtf8());
  // Closing flushes the script to disk before the separate process reads it.
  f.close();
  QString output;
  ASSERT_EQ(run({"automate", script}, &output), 0) << output.toStdString();
  EXPECT_GT(audioInfo(music + "/song_24b_sr44k1_Stereo.wav").frames, 0);
  for (const char* name : {"song_-12LUFS_32b.wav", "song_-12LUFS_24b.wav", "song_-12LUFS_16b.wav"})
    EXPECT_TRUE(QFileInfo::exists(music + "/" + name)) << name;
  EXPECT_FALSE(QFileInfo::exists(music + "/song_-12LUFS.mp3"));
  // From -20.3 to the typed target of -12 is 8.3 dB. The neighbouring hundredths are accepted
  // because the printed figure is rounded; the -20.30 check below allows the same.
  EXPECT_TRUE(output.contains("8.30 dB") || output.contains("8.29 dB") || output.contains("8.31 dB"))
      << output.toStdString();
  EXPECT_TRUE(output.contains("-12 LUFS"));
  EXPECT_TRUE(output.contains("RMS Loudness System"));
  EXPECT_TRUE(output.contains("-20.30 dB") || output.contains("-20.29 dB") || output.contains("-20.31 dB"))
      << output.toStdString();
  EXPECT_TRUE(output.contains("QELM Status : QELM LUFS Create Spotify dB File End."));
  EXPECT_TRUE(output.contains("QELM Status : QELM RMS File Scan End."));
}

}  // namespace
}  // namespace qelm::test
