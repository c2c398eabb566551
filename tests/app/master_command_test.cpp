#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "analysis/analyser.h"
#include "app/mastering_fixture.h"
#include "app/session_files.h"
#include "core/atomic_file.h"
#include "core/numbers.h"
#include "tools/limited_render.h"

using namespace qelm;

// `sonvarra master` end to end on a short generated track against an audio Reference: every
// deliverable in its format, the document with its sections, the source byte-identical, the
// working folders empty.
TEST(MasterCommand, MastersAGeneratedTrack) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  const QString song = dir.filePath("in/take one.wav"), ref = dir.filePath("refs/Rock.wav"), out = dir.filePath("out");
  QDir().mkpath(dir.filePath("in"));
  QDir().mkpath(dir.filePath("refs"));
  ASSERT_TRUE(test::writeTrack(song, 4, 3, 1.0));
  ASSERT_TRUE(test::writeTrack(ref, 4, 4, 0.3));
  const QByteArray hash = test::fileHash(song);
  QString output;
  const int rc = test::runProgram(test::sonvarraBinary(),
                                  {"master", song, "--reference", ref, "--out", out, "--home", home}, &output);
  ASSERT_EQ(rc, 0) << output.toStdString();
  const QString base = out + "/take one_Rock";
  EXPECT_EQ(test::filesIn(out),
            QStringList({"take one_Rock.doc", "take one_Rock_Master.mp3", "take one_Rock_Master_16b.wav",
                         "take one_Rock_Master_24b.wav", "take one_Rock_Master_32b.wav"}));
  for (const auto& [suffix, bits] :
       {std::pair{"_Master_16b.wav", 16}, {"_Master_24b.wav", 24}, {"_Master_32b.wav", 32}})
    EXPECT_TRUE(test::wavProblem(base + suffix, bits).isEmpty()) << test::wavProblem(base + suffix, bits).toStdString();
  EXPECT_EQ(test::mp3BitRate(base + "_Master.mp3"), "320k");
  // The summary names each deliverable with its loudness, and the document.
  EXPECT_TRUE(output.contains(QRegularExpression("MP3: " + QRegularExpression::escape(base) +
                                                 "_Master.mp3  -\\d+\\.\\d LUFS, true peak -\\d+\\.\\d dBTP")))
      << output.toStdString();
  EXPECT_TRUE(output.contains("24-bit WAV: " + base + "_Master_24b.wav")) << output.toStdString();
  EXPECT_TRUE(output.contains("document: " + base + ".doc")) << output.toStdString();
  EXPECT_FALSE(output.contains("n/a")) << output.toStdString();

  QFile doc(base + ".doc");
  ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(doc.readAll());
  for (const char* section :
       {"Mastering Document\r\n", "Source File         : \ttake one.qlz\r\n", "Reference File      : \tRock.qlz\r\n",
        "DSP-Equalizer : Suggestion Settings\r\n", "DSP-EQ : Results\r\n", "DSP-Compressor : AGC Results\r\n",
        "DSP-Compressor : AGC Status\r\n", "DSP-Loudness Results\r\n", "Mastering Summary\r\n",
        "Analysis Method : \tprecise (windowed FFT)\r\n", "Reference Loudness : \t-", "Master Loudness : \t-",
        "Delivered Files\r\n", "\r\n\r\n\r\nMastering Documend End.\r\n", "Mastering Duration Time : "})
    EXPECT_TRUE(text.contains(section)) << section;
  EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n"))) << "every line ends in CR LF";

  EXPECT_EQ(test::fileHash(song), hash);
  EXPECT_EQ(test::filesIn(dir.filePath("in")), QStringList({"take one.qlz", "take one.wav"}));
  EXPECT_TRUE(test::filesUnder(home + "/Temp").isEmpty());
  EXPECT_TRUE(test::filesUnder(home + "/Convert").isEmpty());
}

// An analyzer file beside the audio that is not the analysis of that audio as it is now is not used:
// this audio's own old analysis is made again in its place, another file's is left as it was.
TEST(MasterCommand, AnalysesAgainWhenTheFileBesideIsNotThisAudiosAnalysis) {
  struct Case {
    const char* what;
    const char* lineTwo;
    bool olderThanAudio;
    bool overwritten;
    const char* sourceFile;  // as the document names it
  };
  const Case cases[] = {
      {"older than the audio", "take one.qlz", true, true, "take one.qlz"},
      {"the analysis of another file", "other.wav", false, false, "take one_wav.qlz"},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
    const QString song = dir.filePath("take one.wav"), qlz = dir.filePath("take one.qlz"),
                  ref = dir.filePath("Rock.wav");
    const QString out = dir.filePath("out");
    ASSERT_TRUE(test::writeTrack(song, 4, 3, 1.0));
    ASSERT_TRUE(test::writeTrack(ref, 4, 4, 0.3));
    test::writeQlz(qlz, test::record(-40, -40, c.lineTwo));
    {
      QFile f(qlz);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      const QDateTime songTime = QFileInfo(song).lastModified();
      ASSERT_TRUE(f.setFileTime(songTime.addSecs(c.olderThanAudio ? -60 : 60), QFileDevice::FileModificationTime));
    }
    const QByteArray before = test::fileHash(qlz);
    QString output;
    const int rc = test::runProgram(test::sonvarraBinary(),
                                    {"master", song, "--reference", ref, "--out", out, "--home", home}, &output);
    ASSERT_EQ(rc, 0) << c.what << output.toStdString();
    EXPECT_EQ(test::fileHash(qlz) != before, c.overwritten) << c.what;
    QFile doc(out + "/take one_Rock.doc");
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    EXPECT_TRUE(text.contains(QString("Source File         : \t") + c.sourceFile + "\r\n")) << c.what;
    if (c.overwritten) {
      QFile f(qlz);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      f.readLine();
      EXPECT_EQ(f.readLine().trimmed(), "take one.wav") << "line 2 names the audio analysed";
    }
  }
}

// Bad arguments and an unknown preset fail before anything runs.
// Bad command lines are refused before any work, naming the option; an empty value (an unset
// variable in a script) is no value. "--" ends the options as it does for analyze.
TEST(MasterCommand, RefusesBadArguments) {
  QTemporaryDir dir;
  const QString song = dir.filePath("none.wav");
  struct Case {
    QStringList args;
    int exit;
    const char* says;
  };
  const Case cases[] = {
      {{"master", song, "--reference", "x.qlz"}, 1, "no such file"},
      {{"master", "a.wav", "--reference", "b.qlz", "--preset", "Loud"}, 2, "A-Alb, A-Sgl"},
      {{"master", "a.wav"}, 2, "the Reference is missing"},
      {{"master", "a.wav", "--reference", ""}, 2, "--reference needs an analyzer file or an audio file"},
      {{"master", "a.wav", "--reference="}, 2, "--reference needs an analyzer file or an audio file"},
      {{"master", "a.wav", "--reference", "b.qlz", "--out", ""}, 2, "--out needs a folder"},
      {{"master", "a.wav", "--reference", "b.qlz", "--preset", ""}, 2, "--preset needs one of A-Alb"},
      {{"master", "--reference", "b.qlz", "--", "-take.wav"}, 1, "-take.wav"},
      {{"master", "--reference", "b.qlz", "--", "--precise"}, 1, "--precise"},
      {{"analyze", "--out", "", "a.wav"}, 2, "--out needs a folder"},
      {{"convert", "a.wav", "--bits", ""}, 2, "--bits needs a value"},
      {{"loudness", "--target", "", "a.wav"}, 2, "--target needs a value"},
      {{"suggest", "a.qlz", "b.qlz", "--layout", ""}, 2, "--layout needs a band layout number"},
      {{"report", "a.qlz", "b.qlz", "-o", ""}, 2, "-o needs the output file"},
      {{"combine", "a.qlz", "b.qlz", "--out", ""}, 2, "-o needs the output file"},
      {{"master", "a.wav", "--time-scale", ""}, 2, "--time-scale needs a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString output;
    EXPECT_EQ(test::runProgram(test::sonvarraBinary(), c.args + QStringList{"--home", dir.path()}, &output), c.exit)
        << output.toStdString();
    EXPECT_TRUE(output.contains(c.says)) << output.toStdString();
    EXPECT_FALSE(output.contains("unknown option")) << output.toStdString();
  }
}

// SIGTERM during a run stops it as the Stop button does: no deliverable, the working folders
// emptied, a non-zero exit.
TEST(MasterCommand, StopsOnSigterm) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  const QString song = dir.filePath("song.wav"), ref = dir.filePath("ref.wav"), out = dir.filePath("out");
  ASSERT_TRUE(test::writeTrack(song, 60, 5, 1.0));
  ASSERT_TRUE(test::writeTrack(ref, 3, 6, 0.3));
  const QByteArray hash = test::fileHash(song);
  QProcess p;
  p.start(test::sonvarraBinary(), {"master", song, "--reference", ref, "--out", out, "--home", home});
  ASSERT_TRUE(p.waitForStarted());
  QByteArray err;
  while (!err.contains("EQ hunting") && p.state() == QProcess::Running) {
    p.waitForReadyRead(100);
    err += p.readAllStandardError();
  }
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(60000));
  err += p.readAllStandardError();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 128 + 15) << err.toStdString();
  EXPECT_TRUE(err.contains("stopped by signal 15")) << err.toStdString();
  EXPECT_TRUE(test::filesIn(out).isEmpty());
  EXPECT_TRUE(test::filesUnder(home + "/Temp").isEmpty());
  EXPECT_TRUE(test::filesUnder(home + "/Convert").isEmpty());
  EXPECT_EQ(test::fileHash(song), hash);
}

namespace {

// Integrated loudness and true peak of a file by the program folder's own scanner.
std::pair<double, double> scanned(const QString& home, const QString& file) {
  QString report;
  test::runProgram(home + "/Bin/Bs/r128gain", {"--progress=off", file}, &report);
  const auto i = QRegularExpression("I: *(-?\\d+\\.\\d+) LUFS").match(report);
  const auto p = QRegularExpression("peak: *(-?\\d+\\.\\d+)").match(report);
  return {i.hasMatch() ? i.captured(1).toDouble() : 99, p.hasMatch() ? p.captured(1).toDouble() : 99};
}

std::vector<int> samplesOf(const QString& path, int* bits = nullptr) {
  SF_INFO info{};
  SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
  if (!f) return {};
  if (bits) {
    const int sub = info.format & SF_FORMAT_SUBMASK;
    *bits = sub == SF_FORMAT_PCM_24 ? 24 : sub == SF_FORMAT_PCM_32 ? 32 : sub == SF_FORMAT_PCM_16 ? 16 : 0;
  }
  std::vector<int> v(std::size_t(info.frames) * info.channels);
  sf_readf_int(f, v.data(), info.frames);  // left-justified: equal at every depth for equal samples
  sf_close(f);
  return v;
}

}  // namespace

// A mono input, whether one channel or two identical ones, gives a master whose two channels are
// identical in every deliverable WAV, and the summary says so.
TEST(MasterCommand, AMonoInputGivesAMonoMaster) {
  for (const int channels : {1, 2}) {
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
    const QString stereo = dir.filePath("stereo.wav"), song = dir.filePath("song.wav"), ref = dir.filePath("Ref.wav");
    ASSERT_TRUE(test::writeTrack(stereo, 4, 3, 1.0));
    ASSERT_TRUE(test::writeTrack(ref, 4, 4, 0.3));
    test::Frames frames, mono;
    ASSERT_TRUE(test::readWav(stereo, frames));
    for (std::size_t i = 0; i < frames.size(); i += 2) {
      mono.push_back(frames[i]);
      if (channels == 2) mono.push_back(frames[i]);
    }
    ASSERT_TRUE(test::writeWav(song, mono, 44100, channels));
    QString output;
    ASSERT_EQ(
        test::runProgram(test::sonvarraBinary(),
                         {"master", song, "--reference", ref, "--out", dir.filePath("out"), "--home", home}, &output),
        0)
        << output.toStdString();
    EXPECT_TRUE(output.contains("notice: the Source is mono")) << output.toStdString();
    for (const int bits : {16, 24, 32}) {
      const std::vector<int> m = samplesOf(dir.filePath(QString("out/song_Ref_Master_%1b.wav").arg(bits)));
      ASSERT_EQ(m.size(), mono.size() * 2 / std::size_t(channels)) << channels << " channels, " << bits << " bits";
      std::size_t differ = 0;
      for (std::size_t i = 0; i + 1 < m.size(); i += 2) differ += m[i] != m[i + 1] ? 1 : 0;
      EXPECT_EQ(differ, 0u) << channels << " channels, " << bits << " bits";
    }
  }
}

// What the run could not write is found before anything is rendered, and said with its reason: an
// output folder that takes no file, and a Source whose derived names exceed what a file name may
// have.
TEST(MasterCommand, OutputsThatCannotBeWrittenAreRefusedBeforeRendering) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  const QString ref = dir.filePath("Ref.wav"), song = dir.filePath("song.wav");
  ASSERT_TRUE(test::writeTrack(ref, 3, 4, 0.5));
  ASSERT_TRUE(test::writeTrack(song, 3, 3, 1.0));
  const QString longName = dir.filePath(QString(236, 'a') + ".wav");
  ASSERT_TRUE(QFile::copy(song, longName));
  const struct {
    const char* what;
    QString audio, out, says;
  } cases[] = {{"an output folder that takes no file", song, "/proc", "the output folder /proc takes no file: "},
               {"a name too long for its deliverables", longName, dir.filePath("out"),
                "bytes long; a file name may have at most 255"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString output;
    EXPECT_EQ(test::runProgram(test::sonvarraBinary(),
                               {"master", c.audio, "--reference", ref, "--out", c.out, "--home", home}, &output),
              1)
        << output.toStdString();
    EXPECT_TRUE(output.contains(c.says)) << output.toStdString();
    EXPECT_FALSE(output.contains("EQ hunting")) << "a stage ran: " << output.toStdString();
    // The Source was analysed before the start was refused: its analyzer file, which this run made,
    // is not left to be reused.
    EXPECT_FALSE(QFileInfo::exists(analyzerFileFor(c.audio))) << c.what;
  }
}

// Silence, digital or a few LSB of noise, is mastered without gain: the master stays below -80
// dBFS however loud the Reference, and the summary says why.
TEST(MasterCommand, ASilentSourceIsMasteredWithoutGain) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  const QString ref = dir.filePath("Ref.wav");
  ASSERT_TRUE(test::writeTrack(ref, 4, 4, 0.5));
  const struct {
    const char* name;
    test::Frames frames;
  } cases[] = {{"digital.wav", test::silence(120)}, {"hiss.wav", test::noise(2.0 / 32767, 30)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString song = dir.filePath(c.name);
    ASSERT_TRUE(test::writeWav(song, c.frames));
    QString output;
    ASSERT_EQ(test::runProgram(test::sonvarraBinary(),
                               {"master", song, "--reference", ref, "--out", dir.filePath("out"), "--home", home},
                               &output),
              0)
        << output.toStdString();
    EXPECT_TRUE(output.contains("notice: the Source is silent")) << output.toStdString();
    const QString base = QFileInfo(song).completeBaseName();
    const std::vector<int> m = samplesOf(dir.filePath("out/" + base + "_Ref_Master_16b.wav"));
    ASSERT_EQ(m.size(), c.frames.size());
    int loudest = 0;
    for (int x : m) loudest = std::max(loudest, std::abs(x));
    EXPECT_LT(loudest, 4 << 16) << "left-justified: full scale is 32767 << 16";
  }
}

// In a new program folder the master takes the Reference's loudness: measured on a Reference given
// as audio, stored in a precise analysis, estimated from a standard one. Every file stays under
// the true-peak ceiling.
TEST(MasterCommand, TheMasterTakesTheReferencesLoudness) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  const QString song = dir.filePath("song.wav"), refWav = dir.filePath("Ref.wav");
  ASSERT_TRUE(test::writeTrack(song, 6, 3, 1.0));
  ASSERT_TRUE(test::writeTrack(refWav, 6, 4, 0.3));
  // Quieter than the song, and broadband like music (the estimate reads a spectrum, not tones).
  test::Frames quiet;
  ASSERT_TRUE(test::readWav(refWav, quiet));
  const test::Frames hiss = test::noise(0.12, 6, 7);
  for (std::size_t i = 0; i < quiet.size(); ++i) quiet[i] = std::int16_t(quiet[i] * 0.2 + hiss[i]);
  ASSERT_TRUE(test::writeWav(refWav, quiet));
  const LimitedRenderResult ref = measureLoudness(refWav);
  ASSERT_TRUE(ref.ok);
  ASSERT_GT(std::abs(measureLoudness(song).integratedLufs - ref.integratedLufs), 5.0) << "the two differ";
  QString output;
  for (const auto& [folder, precise] : {std::pair{"precise", true}, {"standard", false}}) {
    QStringList args{"analyze", refWav, "--out", dir.filePath(folder), "--home", home};
    if (precise)
      args << "--precise";
    else
      ASSERT_TRUE(replaceFileContents(home + "/sonvarra.ini", "PreciseAnalysis=0\nMatchReferenceLoudness=1\n"));
    ASSERT_EQ(test::runProgram(test::sonvarraBinary(), args, &output), 0) << output.toStdString();
  }
  ASSERT_TRUE(replaceFileContents(home + "/sonvarra.ini", "PreciseAnalysis=1\nMatchReferenceLoudness=1\n"));
  struct Case {
    QString reference;
    const char* origin;
    double tolerance;
  };
  const Case cases[] = {{refWav, "measured on its audio", 0.5},
                        {dir.filePath("precise/Ref.qlz"), "stored in its analysis", 0.5},
                        {dir.filePath("standard/Ref.qlz"), "estimated from its standard analysis", 1.0}};
  for (const Case& c : cases) {
    const QString out = dir.filePath("out");
    QDir(out).removeRecursively();
    ASSERT_EQ(test::runProgram(test::sonvarraBinary(),
                               {"master", song, "--reference", c.reference, "--out", out, "--home", home}, &output),
              0)
        << output.toStdString();
    EXPECT_TRUE(output.contains(QString("loudness target: ") + fmt("%2.1f", ref.integratedLufs).trimmed()) ||
                std::string(c.origin).find("estimated") != std::string::npos)
        << output.toStdString();
    EXPECT_TRUE(output.contains(c.origin)) << output.toStdString();
    const LimitedRenderResult master = measureLoudness(out + "/song_Ref_Master_16b.wav");
    ASSERT_TRUE(master.ok);
    EXPECT_NEAR(master.integratedLufs, ref.integratedLufs, c.tolerance) << c.origin;
    EXPECT_LE(master.truePeakDb, -1.0) << c.origin;
  }
}

// A three-minute track with every deliverable on: the run ends well, the 16-, 24- and 32-bit files
// are the same samples as long as the Source, every file's true peak is at most -1 dBTP by the
// program's own scanner (the MP3 after encoding), the streaming file meets its target.
TEST(MasterCommand, EveryDeliverableOfAThreeMinuteTrack) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Three minutes through every pass of an instrumented build would take most of the suite's
  // time; the short master above covers the same code under the sanitizers.
  GTEST_SKIP() << "a three-minute master runs in the normal build";
#endif
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  const QString song = dir.filePath("song.wav"), ref = dir.filePath("Ref.wav"), out = dir.filePath("out");
  ASSERT_TRUE(test::writeTrack(song, 185, 3, 1.0));
  ASSERT_TRUE(test::writeTrack(ref, 20, 4, 0.3));
  const QString script = dir.filePath("options.txt");
  ASSERT_TRUE(replaceFileContents(script, "set QELMlufsON 1\nclick Button42\n"));
  QString output;
  ASSERT_EQ(test::runProgram(test::sonvarraBinary(), {"automate", script, "--home", home}, &output), 0)
      << output.toStdString();
  ASSERT_EQ(test::runProgram(test::sonvarraBinary(), {"master", song, "--reference", ref, "--out", out, "--home", home},
                             &output),
            0)
      << output.toStdString();
  const std::vector<int> source = samplesOf(song);
  const std::vector<int> master = samplesOf(out + "/song_Ref_Master_16b.wav");
  ASSERT_EQ(master.size(), source.size());
  for (const int bits : {24, 32}) {
    int depth = 0;
    EXPECT_EQ(samplesOf(out + QString("/song_Ref_Master_%1b.wav").arg(bits), &depth), master) << bits;
    EXPECT_EQ(depth, bits);
  }
  int audio = 0;
  for (const QString& name : QDir(out).entryList({"*.wav", "*.mp3"}, QDir::Files)) {
    ++audio;
    const auto [lufs, peak] = scanned(home, out + "/" + name);
    EXPECT_LE(peak, -1.0) << name.toStdString();
    if (name.contains("LUFS")) {
      EXPECT_NEAR(lufs, -14.0, 0.5) << name.toStdString();
    }
  }
  EXPECT_EQ(audio, 8) << QDir(out).entryList().join(' ').toStdString();  // MP3, 3 WAVs, the -14 LUFS set of 4
  EXPECT_TRUE(output.contains("dBTP")) << output.toStdString();
}
