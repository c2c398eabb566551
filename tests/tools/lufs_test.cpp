// Loudness measurement by the scanner, the streaming target rule and the loudness files.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "core/numbers.h"
#include "support/tools_rig.h"

namespace qelm::test {
namespace {

using Steps = std::vector<std::pair<double, double>>;

// Generates sine tones of known level, runs them through the scan and the loudness conversion, and
// checks the numbers, file names and status lines that result. A test writes its input into the
// rig's folder, sets the scan fields or queues a dialog answer, then starts the scan or presses
// the button. Results are read from the rig's shared loudness object, the control model and the
// written files, some of which are measured again. Two plain tests cover the gain arithmetic and
// the choice of target without audio.
class LufsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.setupError.isEmpty()) << rig.setupError.toStdString(); }
  QString scanner() const { return rig.folder.bin() + "Bs/r128gain"; }
  // A stereo 1 kHz sine whose integrated loudness is `lufs` (a full-scale stereo sine is 0 LUFS... -0.0 + 3.01 - 3.01).
  QString toneAt(const QString& name, double lufs, double seconds = 6.0) {
    const QString path = rig.at(name);
    // A WAV name is written directly; for another extension the tone goes to a WAV beside it
    // first, so song.flac is encoded from song.flac.src.wav.
    const QString wav = name.endsWith(".wav") ? path : path + ".src.wav";
    EXPECT_TRUE(writeWavFloat(wav, steppedSine({{seconds, lufs}})));
    if (wav != path) {
      EXPECT_TRUE(encodeWith(wav, path));
    }
    return path;
  }
  ToolsRig rig;
};

// EBU Tech 3341: stereo 1 kHz sines and stepped levels, measured through the whole scan path
// (16-bit scan copy, scanner, report parsing).
TEST_F(LufsTest, Tech3341IntegratedLoudness) {
  struct Case {
    const char* what;
    Steps steps;
    double expected;
  };
  // The quiet steps check the gating. In case 3 the mean over the whole file is about -24.2 LUFS,
  // which puts the relative gate 10 LU lower at -34.2, so the -36 steps drop out and -23 remains.
  // In case 5 nothing is gated: 40 s at -26 and 20.1 s at -20 average in energy, not in decibels,
  // to -23.
  const Case cases[] = {
      {"case 1: -23 dBFS sine", {{20, -23}}, -23},
      {"case 2: -33 dBFS sine", {{20, -33}}, -33},
      {"case 3: -36/-23/-36", {{10, -36}, {60, -23}, {10, -36}}, -23},
      {"case 4: -72/-36/-23/-36/-72", {{10, -72}, {10, -36}, {60, -23}, {10, -36}, {10, -72}}, -23},
      {"case 5: -26/-20/-26", {{20, -26}, {20.1, -20}, {20, -26}}, -23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = rig.at("tech3341.wav");
    ASSERT_TRUE(writeWavFloat(file, steppedSine(c.steps)));
    rig.lufs.scanDialog = true;
    rig.lufs.chosenFile = file;
    ASSERT_TRUE(rig.lufs.ScanLufs()) << rig.lufs.integratedText.toStdString();
    EXPECT_NEAR(rig.lufs.measured, c.expected, 0.1);
    EXPECT_EQ(rig.model.findAs<Label>("r128aaa")->text(), rig.lufs.integratedText + " LUFS");
  }
}

// EBU Tech 3342: loudness range of stepped sines, from the scanner's report.
TEST_F(LufsTest, Tech3342LoudnessRange) {
  struct Case {
    const char* what;
    Steps steps;
    double expected;
  };
  // The expected range is the distance between the loudest and the quietest step that pass the
  // gate. In case 4 the mean is near -26.7 LUFS and the gate lies 20 LU below it, at -46.7, so the
  // -50 steps do not count and -35 to -20 gives 15.
  const Case cases[] = {
      {"case 1: -20/-30", {{20, -20}, {20, -30}}, 10},
      {"case 2: -20/-15", {{20, -20}, {20, -15}}, 5},
      {"case 3: -40/-20", {{20, -40}, {20, -20}}, 20},
      {"case 4: -50/-35/-20/-35/-50", {{20, -50}, {20, -35}, {20, -20}, {20, -35}, {20, -50}}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = rig.at("tech3342.wav");
    ASSERT_TRUE(writeWavFloat(file, steppedSine(c.steps)));
    rig.lufs.scanDialog = true;
    rig.lufs.chosenFile = file;
    ASSERT_TRUE(rig.lufs.ScanLufs());
    bool ok = false;
    const double range = parseNumber(QString(rig.lufs.rangeText).remove('*'), &ok);
    ASSERT_TRUE(ok) << rig.lufs.rangeText.toStdString();
    EXPECT_NEAR(range, c.expected, 1.0);
  }
}

TEST_F(LufsTest, TruePeakOfAFullScaleSine) {
  ASSERT_TRUE(writeWavFloat(rig.at("peak.wav"), steppedSine({{5, -1}})));
  QString output;
  // Calls the scanner directly, past ScanLufs, to see its raw report. The sine peaks at -1 dB, and
  // as true peak is estimated between samples the text may land on either side of it.
  ASSERT_EQ(runProgram(scanner(), {"--progress=off", rig.at("peak.wav")}, &output), 0);
  EXPECT_TRUE(output.contains("peak:-1.0") || output.contains("peak:-0.9")) << output.toStdString();
}

TEST(LoudnessGain, GainAndItsText) {
  ToolsRig rig(false);
  struct Case {
    double measured, target;
    const char* text;
  };
  // Gain is target minus measured loudness: -14 - (-20.3) = 6.30 dB up, and -14 - (-9.5) = -4.50
  // dB down.
  for (const Case& c : {Case{-20.3, -14, "6.30 dB"}, Case{-9.5, -14, "-4.50 dB"}, Case{-23, -23, "0.00 dB"},
                        Case{-5, -9, "-4.00 dB"}}) {
    rig.lufs.measured = c.measured;
    rig.lufs.setGain(c.target);
    EXPECT_EQ(rig.lufs.gainLabel.text(), c.text);
  }
}

TEST(StreamingTargetRule, ManualDefaultBothNeither) {
  const StreamingService& spotify = *findStreamingService("spotify");
  struct Case {
    const char* what;
    bool manual, useDefault;
    const char* field;
    const char* word;
    bool changed, valid;
    double target;
    const char* suffix;
  };
  // A ticked default outranks the manual field, and with neither ticked changed stays false. A
  // manual suffix joins the field text and the word, as in _-12Spotify; the text goes in even when
  // it is not a number, so valid has to be checked before the target is used.
  const Case cases[] = {
      {"default", false, true, "-12", "LUFS", true, true, -14, "_Spotify"},
      {"manual, button", true, false, "-12", "LUFS", true, true, -12, "_-12LUFS"},
      {"manual, mastering run", true, false, "-12", "Spotify", true, true, -12, "_-12Spotify"},
      {"both ticked: default wins", true, true, "-12", "LUFS", true, true, -14, "_Spotify"},
      {"neither: previous stays", false, false, "-12", "LUFS", false, true, 0, ""},
      {"manual field not a number", true, false, "loud", "LUFS", true, false, 0, "_loudLUFS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TargetChoice t = chooseTarget(spotify, c.manual, c.field, c.useDefault, c.word);
    EXPECT_EQ(t.changed, c.changed);
    EXPECT_EQ(t.valid, c.valid);
    if (c.valid && c.changed) {
      EXPECT_DOUBLE_EQ(t.target, c.target);
    }
    EXPECT_EQ(t.suffix, c.suffix);
  }
  struct Default {
    const char* key;
    double target;
    const char* suffix;
  };
  for (const Default& d :
       {Default{"user", -14, "_-14LUFS"}, Default{"youtube", -14, "_YouTube"}, Default{"apple", -16, "_Apple"},
        Default{"tidal", -18, "_Tidal"}, Default{"soundcloud", -9, "_SoundCloud"}}) {
    const TargetChoice t = chooseTarget(*findStreamingService(d.key), false, "", true, "LUFS");
    EXPECT_EQ(t.target, d.target) << d.key;
    EXPECT_EQ(t.suffix, d.suffix) << d.key;
  }
}

TEST_F(LufsTest, ServiceButtonWritesTheFilesNextToTheSource) {
  const QString song = toneAt("song.flac", -20.3);
  // The answer has to be waiting before the button reacts, because the reaction asks for the file
  // and has written its results by the time it returns.
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Open, song});
  rig.model.findByCaption("Audio Tools/QELM Spotify").front()->react();
  EXPECT_NEAR(rig.lufs.measured, -20.3, 0.1);
  EXPECT_EQ(rig.lufs.fileSuffix, "_Spotify");
  EXPECT_EQ(rig.model.findAs<Label>("LUFSscanReference")->text(), "-14 LUFS");
  EXPECT_EQ(rig.model.findAs<Label>("LUFSscanGain")->text(), rig.lufs.gainLabel.text());
  EXPECT_NEAR(rig.lufs.gain, 6.3, 0.05);  // gain alone reaches the target: the limiter has no work
  // The MP3 is the last conversion: the encoder takes a copy already at the target, with no gain of its own.
  const QStringList mp3Args = rig.converter.commands().back().args;
  EXPECT_FALSE(mp3Args.contains("vol"));
  for (const char* name : {"song_Spotify_32b.wav", "song_Spotify_24b.wav", "song_Spotify_16b.wav", "song_Spotify.mp3"})
    EXPECT_TRUE(QFileInfo::exists(rig.at(name))) << name;
  EXPECT_EQ(audioInfo(rig.at("song_Spotify_32b.wav")).format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_32);
  EXPECT_TRUE(rig.entries(rig.folder.temp()).isEmpty());
  EXPECT_TRUE(rig.entries(rig.folder.convert()).isEmpty());
  EXPECT_TRUE(rig.converter.gainTail.isEmpty());
  // The written file is at the target.
  rig.lufs.scanDialog = true;
  rig.lufs.chosenFile = rig.at("song_Spotify_16b.wav");
  ASSERT_TRUE(rig.lufs.ScanLufs());
  EXPECT_NEAR(rig.lufs.measured, -14.0, 0.15);
}

TEST_F(LufsTest, FixedTargetButtonWithHostileName) {
  // The name starts like an option and holds characters a shell would act on. Were it passed
  // through a shell, touch would run and could leave the file PWNED, which is looked for below.
  const QString song = toneAt("-x $(touch PWNED) `y`; ü.wav", -9.5);
  // With the MP3 and the 32-bit WAV switched off, the 16-bit and 24-bit files are left, hence the
  // count of 2 below.
  rig.model.findAs<CheckBox>("QELMlufsMP3")->setChecked(false);
  rig.model.findAs<CheckBox>("QELMlufsWAV32")->setChecked(false);
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Open, song});
  rig.model.findByCaption("Audio File LUFS Loudness to -14 dB").front()->react();
  EXPECT_EQ(rig.lufs.gainLabel.text(), fmt("%2.2f", std::abs(rig.lufs.measured) - 14) + " dB");
  EXPECT_NEAR(rig.lufs.gain, -4.5, 0.1);
  EXPECT_EQ(rig.entries(rig.work()).filter("_-14LUFS").size(), 2);
  EXPECT_TRUE(QFileInfo::exists(rig.at("-x $(touch PWNED) `y`; ü_-14LUFS_16b.wav")));
  EXPECT_FALSE(QFileInfo::exists(rig.work() + "/PWNED"));
  EXPECT_EQ(rig.status.history().front().section("Status : ", 1),
            "QELM Status : QELM LUFS Create User -14 dB File End.");
}

// Silence has no finite loudness, so there is no gain to work out. The run must stop after the
// scan, say so in the status lines, and leave the source as the only file in the folder.
TEST_F(LufsTest, SilenceIsNotANumberAndWritesNothing) {
  ASSERT_TRUE(writeWav(rig.at("quiet.wav"), silence(3)));
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Open, rig.at("quiet.wav")});
  rig.model.findByCaption("Audio Tools/QELM Tidal").front()->react();
  EXPECT_FALSE(rig.lufs.measuredValid);
  EXPECT_EQ(rig.entries(rig.work()), QStringList{"quiet.wav"});
  EXPECT_TRUE(rig.status.history().join("\n").contains("the measured loudness is not a number"));
}

TEST_F(LufsTest, MissingScannerIsNamed) {
  ASSERT_TRUE(QFile::remove(scanner()));
  toneAt("a.wav", -20);
  rig.lufs.scanDialog = true;
  rig.lufs.chosenFile = rig.at("a.wav");
  EXPECT_FALSE(rig.lufs.ScanLufs());
  ASSERT_FALSE(rig.messenger.messages().isEmpty());
  EXPECT_TRUE(rig.messenger.messages().back().contains(scanner()));
}

TEST_F(LufsTest, MasteringRunWritesOneSetPerTickedService) {
  const QString out = rig.dir.path() + "/out";
  QDir().mkpath(out);
  const QString master = toneAt("song_Master_LUFS.wav", -20);
  auto& t = rig.lufs.targets;
  t.row(0).select->setChecked(false);  // user default
  t.row(1).select->setChecked(true);   // Spotify, manual -12
  // The default outranks the manual choice, so it has to be unticked for -12 to count.
  t.row(1).useDefault->setChecked(false);
  t.row(1).manual->setChecked(true);
  t.row(1).field->setText("-12");
  t.row(4).select->setChecked(true);  // Tidal, both ticked: default
  t.row(4).manual->setChecked(true);
  rig.lufs.outputFolder = out;
  rig.lufs.inMastering = true;
  rig.lufs.lufsOn.setChecked(true);
  ASSERT_TRUE(rig.lufs.ScanFileLufs(master));
  EXPECT_EQ(rig.lufs.fileSuffix, "_QELMlufs");
  rig.lufs.writeSelectedServiceTargets();
  QStringList files = rig.entries(out);
  files.sort();
  EXPECT_EQ(files, (QStringList{"song_-12Spotify.mp3", "song_-12Spotify_16b.wav", "song_-12Spotify_24b.wav",
                                "song_-12Spotify_32b.wav", "song_Tidal.mp3", "song_Tidal_16b.wav", "song_Tidal_24b.wav",
                                "song_Tidal_32b.wav"}));
  EXPECT_TRUE(rig.status.history().join("\n").contains("QELM Status : QELM LUFS Create Tidal dB File End."));
}

// Every written file reaches its target within 0.5 LU at or below -1 dBTP: by gain alone where the
// peaks allow, through the true-peak limiter where they do not, and where that would need more than
// 6 dB of limiting the files stop at that limit and the shortfall is said.
TEST_F(LufsTest, TargetsAreReachedUnderTheTruePeakCeiling) {
  struct Case {
    const char* what;
    Steps steps;
    int target;
    bool short_;
  };
  // The first tone needs 10 dB of gain, which leaves its peak near -14 dB, far under the ceiling.
  // The burst of the last case sits at -0.5 dB and is above -1 before any gain, so each further
  // decibel has to be taken back by the limiter.
  const Case cases[] = {
      {"quiet tone to -14 LUFS, room to spare", {{6, -24}}, -14, false},
      {"a burst 11 dB above the tone, 3 dB of limiting", {{5, -20}, {0.5, -9}, {2, -20}}, -9, false},
      {"a full-scale burst, more than 6 dB of limiting", {{5, -20}, {0.5, -0.5}, {2, -20}}, -9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = rig.at("peaky.wav");
    ASSERT_TRUE(writeWavFloat(file, steppedSine(c.steps)));
    // Counting the lines first lets the check below look at this case's messages alone; a
    // shortfall reported by another case would otherwise match.
    const int before = rig.status.history().size();
    rig.lufs.fixedTarget(c.target, file);
    ASSERT_TRUE(rig.lufs.measuredValid);
    EXPECT_EQ(rig.lufs.shortfall > 0, c.short_) << rig.lufs.shortfall;
    const QStringList lines = rig.status.history();
    const QString history = lines.mid(0, lines.size() - before).join("\n");  // newest first
    EXPECT_EQ(history.contains(QString("Target %1.0 LUFS not reached").arg(c.target)), c.short_);
    for (const char* suffix : {"_16b.wav", "_24b.wav", "_32b.wav", ".mp3"}) {
      const QString written = rig.at(QString("peaky_%1LUFS%2").arg(c.target).arg(suffix));
      double loudness = 0, truePeak = 0;
      ASSERT_TRUE(rig.lufs.measureFile(written, &loudness, &truePeak)) << suffix;
      EXPECT_LE(truePeak, -1.0) << suffix;
      // A short case must miss by more than the 0.5 LU tolerance, so for -9 the loudness has to
      // lie under -9.5.
      if (c.short_)
        EXPECT_LT(loudness, c.target - 0.5) << suffix;
      else
        EXPECT_NEAR(loudness, c.target, 0.5) << suffix;
      // Two cases share the -9 target and so the same file names. Without the removal, files left
      // from one could be measured as the result of the next.
      QFile::remove(written);
    }
  }
}

}  // namespace
}  // namespace qelm::test
