// Conversions through the real converters in a program folder laid out by the set-up script.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QtEndian>

#include "core/atomic_file.h"
#include "support/tools_rig.h"

namespace qelm::test {
namespace {

// Googletest builds a new fixture object for each test, so a test starts with its own temporary
// folder, program folder, page settings and message list, and settings changed in one test do not
// reach another.
class ConverterTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a failed set-up script shows its own
  // error text instead of a series of conversion errors.
  void SetUp() override { ASSERT_TRUE(rig.setupError.isEmpty()) << rig.setupError.toStdString(); }
  // A two-second stereo sine at -20 dBFS in the user's folder.
  QString tone(const QString& name) {
    const QString wav = rig.at(name);
    // An amplitude of 0.1 is 20 * log10(0.1) = -20 dBFS, the level from which the gain test
    // counts.
    EXPECT_TRUE(writeWav(wav, sine(1000, 0.1, 2.0)));
    return wav;
  }
  QString convert(const QString& source, int forceBits = 16) {
    // Every call writes to the same path, so a result has to be read before the next call replaces
    // it.
    const QString out = rig.folder.temp() + "/out.wav";
    rig.converter.ConvertToWav(source, out, false, forceBits, "." + QFileInfo(source).suffix());
    return out;
  }
  ToolsRig rig;
};

TEST_F(ConverterTest, EveryInputFormatAndUpperCaseExtensions) {
  const QString wav = tone("tone.wav");
  for (const char* name :
       {"a.flac", "a.ogg", "a.mp3", "a.aac", "a.m4a", "a.wma", "b.FLAC", "b.AAC", "b.Wma", "b.M4A"}) {
    SCOPED_TRACE(name);
    const QString src = rig.at(name);
    ASSERT_TRUE(encodeWith(wav, src));
    const QString out = convert(src);
    const AudioInfo a = audioInfo(out);
    ASSERT_GT(a.frames, 0) << rig.converter.lastError().toStdString();
    EXPECT_EQ(a.rate, 44100);
    EXPECT_EQ(a.channels, 2);
    EXPECT_EQ(a.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    // Lossy codecs can add delay and padding, so the length is checked to a tenth of a second and
    // not to the frame.
    EXPECT_NEAR(double(a.frames) / 44100.0, 2.0, 0.1);
    EXPECT_EQ(rig.converter.lastConverted, out);
    EXPECT_TRUE(rig.entries(rig.folder.convert()).isEmpty())
        << rig.entries(rig.folder.convert()).join(", ").toStdString();
  }
}

TEST_F(ConverterTest, BitDepthsRatesAndChannels) {
  const QString wav = tone("tone.wav");
  struct Case {
    // Page items, then the depth passed to the call, where 0 means the page decides. The row 0, 0,
    // 0, 24 selects 8 bit, 8 kHz, mono on the page and still has to give 24 bit, 44100 Hz, stereo.
    int bits, rate, channels, force;
    int subformat, expectRate, expectChannels;
  };
  const Case cases[] = {
      {2, 6, 0, 0, SF_FORMAT_PCM_24, 48000, 1},  {4, 5, 1, 0, SF_FORMAT_FLOAT, 44100, 2},
      {6, 3, 1, 0, SF_FORMAT_DOUBLE, 22050, 2},  {0, 0, 0, 0, SF_FORMAT_PCM_U8, 8000, 1},
      {0, 0, 0, 24, SF_FORMAT_PCM_24, 44100, 2}, {4, 6, 0, 32, SF_FORMAT_PCM_32, 44100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bits item " << c.bits << " force " << c.force);
    rig.converter.bits.setIndex(c.bits);
    rig.converter.rate.setIndex(c.rate);
    rig.converter.channels.setIndex(c.channels);
    const AudioInfo a = audioInfo(convert(wav, c.force));
    EXPECT_EQ(a.format & SF_FORMAT_SUBMASK, c.subformat);
    EXPECT_EQ(a.rate, c.expectRate);
    EXPECT_EQ(a.channels, c.expectChannels);
  }
}

TEST_F(ConverterTest, NormaliseAndGainTail) {
  const QString wav = tone("tone.wav");
  // The highest sample of either channel in dBFS. Widening to int lets -32768 count as 32768. With
  // no samples p stays 0 and the result is minus infinity, which fails the comparisons below.
  auto peak = [](const QString& path) {
    Frames f;
    readWav(path, f);
    int p = 0;
    for (auto s : f) p = std::max(p, std::abs(int(s)));
    return 20.0 * std::log10(p / 32768.0);
  };
  rig.converter.ConvertToWav(wav, rig.at("norm.wav"), true, 16, ".wav");
  EXPECT_NEAR(peak(rig.at("norm.wav")), -0.1, 0.05);
  // Set only after the normalised file is written, so the tail acts on the second conversion
  // alone: -20 dBFS plus 6 dB gives -14.
  rig.converter.gainTail = " vol 6.00 dB";
  rig.converter.ConvertToWav(wav, rig.at("gain.wav"), false, 16, ".wav");
  EXPECT_NEAR(peak(rig.at("gain.wav")), -20.0 + 6.0, 0.05);
}

// Names a shell would read as commands, quoting, options or other encodings.
TEST_F(ConverterTest, HostileFileNamesConvertAndRunNothingElse) {
  const QString wav = tone("tone.wav");
  const QStringList names = {
      "with blanks  twice.wav",
      "quote \" and ' here.wav",
      "$(touch PWNED).wav",
      "`touch PWNED`.wav",
      "semi; touch PWNED;.wav",
      "-leading dash.wav",
      "--norm=-3.wav",
      "|touch PWNED.wav",
      "http:x.wav",
      "Grüße ünd Ñandú 音楽.wav",
      "-dash $(x) `y`.aac",
      "-i.wma",
  };
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString src = rig.at(name);
    if (name.endsWith(".wav"))
      ASSERT_TRUE(QFile::copy(wav, src));
    else
      ASSERT_TRUE(encodeWith(wav, src));
    // Only the last extension is dropped and " out.wav" added, so the output keeps the awkward
    // characters but never has the path of its source.
    const QString out = rig.at(QFileInfo(name).completeBaseName() + " out.wav");
    rig.converter.ConvertToWav(src, out, false, 16, "." + QFileInfo(name).suffix());
    EXPECT_NEAR(double(audioInfo(out).frames) / 44100.0, 2.0, 0.1) << rig.converter.lastError().toStdString();
    // The encoder reads its source itself (WAV from the callers).
    const QString mp3Source = name.endsWith(".wav") ? src : out;
    // The extension is ".wav" for every name, because the .aac and .wma sources are encoded from
    // the WAV just made from them.
    rig.converter.EncodeMp3(mp3Source, out + ".mp3", false, Mp3RateOrigin::ConvertPage, ".wav");
    EXPECT_GT(audioInfo(out + ".mp3").frames, 0) << rig.converter.lastError().toStdString();
  }
  // PWNED is a relative name, so a command that did run would leave it in the working folder of
  // its process. The list therefore covers the test's own folder and converter folders as well as
  // the data folders.
  for (const QString& dir : {rig.work(), rig.folder.convert(), rig.folder.root, rig.dir.path(), QDir::currentPath(),
                             rig.folder.bin() + "Sox", rig.folder.bin() + "Faad", rig.folder.bin() + "WMA"})
    EXPECT_FALSE(QFileInfo::exists(dir + "/PWNED")) << dir.toStdString();
  // The wrapper keeps names sox would open as a pipe or a download plain files.
  QString output;
  // Run directly from the user's folder, without the Converter class in front. No file has this
  // name, so a wrapper that treats it as a plain file has to fail.
  EXPECT_NE(runProgram(rig.folder.bin() + "Sox/QELMsox", {"|touch PWNED", "out.wav"}, &output, rig.work()), 0);
  EXPECT_NE(runProgram(rig.folder.bin() + "Sox/QELMsox", {"http://localhost:1/$(touch PWNED)", "out.wav"}, &output,
                       rig.work()),
            0);
  EXPECT_FALSE(QFileInfo::exists(rig.work() + "/PWNED"));
}

TEST_F(ConverterTest, FailuresLeaveNoOutputAndAnEmptyWorkingFolder) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {{"broken.wav", "RIFF....WAVEjunk"},
                        {"broken.flac", QByteArray(5000, 'x')},
                        {"broken.aac", QByteArray(5000, '\x01')},
                        {"broken.wma", "not a wma"},
                        {"empty.mp3", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile f(rig.at(c.name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    const QString out = rig.at(QString(c.name) + ".out.wav");
    rig.converter.ConvertToWav(rig.at(c.name), out, false, 16, "." + QFileInfo(c.name).suffix());
    // A converter may have begun writing before it failed, so the absence of the output covers
    // partial files too.
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(rig.converter.lastError().isEmpty());
    EXPECT_TRUE(rig.entries(rig.folder.convert()).isEmpty());
  }
  // The user's file itself is never the destination.
  const QString wav = tone("keep.wav");
  // The tone is 16 bit, so its two seconds take 352800 bytes of audio; at 24 bit they would take
  // 529200. An unchanged size shows that the file was not replaced.
  const qint64 size = QFileInfo(wav).size();
  rig.converter.ConvertToWav(wav, wav, false, 24, ".wav");
  EXPECT_EQ(QFileInfo(wav).size(), size);
  // The refusal comes before any converter is started.
  EXPECT_EQ(rig.converter.commands().size(), 0);
}

TEST_F(ConverterTest, MissingConverterIsNamed) {
  const QString wav = tone("tone.wav");
  ASSERT_TRUE(QFile::remove(rig.folder.bin() + "Sox/QELMsox"));
  const QString out = rig.at("never.wav");
  // The forced 24 bit matters: a plain 16-bit 44100 Hz stereo WAV would be copied at 16 bit and
  // would not need the removed program.
  rig.converter.ConvertToWav(wav, out, false, 24, ".wav");
  EXPECT_FALSE(QFileInfo::exists(out));
  ASSERT_FALSE(rig.messenger.messages().isEmpty());
  EXPECT_TRUE(rig.messenger.messages().back().contains(rig.folder.bin() + "Sox/QELMsox"));
  EXPECT_TRUE(rig.entries(rig.folder.convert()).isEmpty());
}

// A 16-bit 44100 Hz stereo WAV with the plain header is copied: the converter would write the same
// bytes. Any other header, normalising or a gain still goes through the converter.
TEST_F(ConverterTest, CdFormatWavIsCopiedAsTheConverterWouldWriteIt) {
  const QString wav = tone("plain.wav");
  auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  QString output;
  // The reference file comes from the converter itself, run outside the Converter class, so the
  // copy is compared with real converter output.
  ASSERT_EQ(runProgram(rig.folder.bin() + "Sox/QELMsox", {wav, "-b", "16", rig.at("by-sox.wav")}, &output, rig.work()),
            0)
      << output.toStdString();
  const QString copied = convert(wav);
  EXPECT_TRUE(rig.converter.commands().isEmpty());
  EXPECT_EQ(bytes(copied), bytes(rig.at("by-sox.wav")));
  EXPECT_EQ(bytes(copied), bytes(wav));

  // The same audio with a chunk before its data: converted, the samples unchanged.
  QByteArray tagged = bytes(wav);
  // In the plain header the RIFF part takes 12 bytes and the format chunk 24, so offset 36 is
  // where the data chunk starts. The new chunk is 8 bytes of header and 4 of content.
  tagged.insert(36, QByteArray("LIST\x04\0\0\0INFO", 12));
  // The size field at offset 4 counts everything after the first 8 bytes, so it is rewritten once
  // the chunk is in.
  qToLittleEndian<quint32>(quint32(tagged.size() - 8), tagged.data() + 4);
  ASSERT_TRUE(replaceFileContents(rig.at("tagged.wav"), tagged));
  // This overwrites the file behind `copied`, so the comparisons above have to come first.
  const QString converted = convert(rig.at("tagged.wav"));
  EXPECT_EQ(rig.converter.commands().size(), 1);
  EXPECT_EQ(bytes(converted), bytes(wav));

  rig.converter.ConvertToWav(wav, rig.at("norm.wav"), true, 16, ".wav");
  // Still 1 after a second conversion, so commands() holds those of the latest conversion and does
  // not add up.
  EXPECT_EQ(rig.converter.commands().size(), 1);
  rig.converter.ConvertToWav(wav, rig.at("deep.wav"), false, 24, ".wav");
  EXPECT_EQ(rig.converter.commands().size(), 1);
}

TEST_F(ConverterTest, ConvertPageCommands) {
  const QString wav = tone("song.wav");
  ASSERT_TRUE(encodeWith(wav, rig.at("song.flac")));
  rig.converter.bits.setIndex(2);
  rig.converter.rate.setIndex(6);
  rig.converter.channels.setIndex(1);
  // The answer is queued before the command, which opens its dialog and takes the answer during
  // the call.
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Open, rig.at("song.flac")});
  rig.converter.ConvertAudioFile();
  const AudioInfo a = audioInfo(rig.at("song_24b_sr48k_Stereo.wav"));
  EXPECT_EQ(a.rate, 48000);
  EXPECT_EQ(a.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_24);
  EXPECT_TRUE(QFileInfo::exists(rig.folder.temp() + "/song_24b_sr48k_Stereo.wav"));
  EXPECT_TRUE(rig.status.history().front().contains("QELM Status : Convert Audio File End."));

  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Open, wav});
  rig.converter.ConvertWavToMp3();
  EXPECT_GT(audioInfo(rig.at("song.mp3")).frames, 0);
  // The encoder writes beside the MP3, which only a whole new file replaces.
  const QStringList args = rig.converter.commands().back().args;
  // Fatal, because args[3] is read below and a shorter list would be indexed past its end.
  ASSERT_EQ(args.size(), 4);
  EXPECT_EQ(args.mid(0, 3), (QStringList{wav, "-C", "320"}));
  // A file in the same folder can take the MP3's place by a rename, with no copy between file
  // systems.
  EXPECT_EQ(QFileInfo(args[3]).absolutePath(), QFileInfo(rig.at("song.mp3")).absolutePath());
  EXPECT_TRUE(QFileInfo(args[3]).fileName().startsWith(".song.") && args[3].endsWith(".part.mp3"))
      << args[3].toStdString();
  EXPECT_FALSE(QFileInfo::exists(args[3]));

  // An MP3 chosen in the WAV dialog would be overwritten by its own result.
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Open, rig.at("song.mp3")});
  rig.converter.ConvertWavToMp3();
  EXPECT_EQ(rig.messenger.messages().back(), "Convert WAV to MP3 : Saved MP3 file must have a different name.");

  // A cancelled dialog converts nothing.
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Cancel, {}});
  // Taken before the call, so an equal size afterwards shows that a cancelled dialog adds no
  // status line either.
  const int before = rig.status.history().size();
  rig.converter.ConvertWavToMp3();
  EXPECT_EQ(rig.status.history().size(), before);
}

}  // namespace
}  // namespace qelm::test
