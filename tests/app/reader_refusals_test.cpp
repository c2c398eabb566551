// Files with values no reader may pass on: each is refused with a message that names the file and
// the line, and leaves the working state and the file as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "formats/analyzer_file_format.h"
#include "level_record.h"
#include "session_rig.h"

using namespace qelm;

namespace {

// An unreadable file gives an empty array, so a comparison with the bytes that were written fails
// just as it does for a changed file.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT macros need a function that returns void and leave only this one, so after a failed
// write the caller runs on with the failure recorded.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The file with line `number` (1-based) replaced.
QByteArray withLine(const QByteArray& file, int number, const QByteArray& text) {
  // Splitting at '\n' leaves the '\r' on each line, so the new text needs its own '\r' to keep the
  // line ends as they were. `number` must lie between 1 and the number of lines.
  QList<QByteArray> lines = file.split('\n');
  lines[number - 1] = text + "\r";
  return lines.join('\n');
}

// Gives the 1-based number of the first line that is exactly `text`, or -1 when there is none.
int lineOf(const QByteArray& file, const QByteArray& text) {
  const QList<QByteArray> lines = file.split('\n');
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i] == text + "\r") return i + 1;
  return -1;
}

int run(const QStringList& args, QString* output) { return test::runProgram(test::sonvarraBinary(), args, output); }

struct ReaderRig : test::SessionRig<> {
  // The good file is loaded as Reference so that a later refusal has a filled slot it could
  // disturb. The messages are cleared last, so a test sees only those of its own commands.
  ReaderRig() {
    good = analyzerFileBytes(test::levelRecord("good.qlz", -40));
    writeAll(at("reference.qlz"), good);
    session.slotCommands.LoadReferenceFile(at("reference.qlz"));
    session.messenger.clearMessages();
  }
  QByteArray good;
};

TEST(ReaderRefusals, AnalyzerFilesWithValuesOutOfReachAreRefusedWhereTheyAre) {
  ReaderRig rig;
  Session& s = rig.session;
  // Only the heading changes here, so the other lines keep their numbers and texts in v14 and v12.
  QByteArray v14 = rig.good;
  v14.replace("QELM ANALYZER FILE 3.0", "QELM ANALYZER FILE 1.4");
  QByteArray v12 = rig.good;
  v12.replace("QELM ANALYZER FILE 3.0", "\"QELM ANALYZER FILE 1.2\"");
  QByteArray huge = rig.good;
  // 3 << 20 is 3145728 bytes on top of a good file, so the beginning still reads like a real one.
  huge += QByteArray(3 << 20, 'x');
  struct Case {
    const char* what;
    QByteArray bytes;
    int line;  // 0: no line named
    const char* says;
  };
  // Levels are written times 255: -2.55e41 stands for -1e39, which is beyond a float, and 2550000
  // for 10000 dB. The WAV bytes are given with their length of 16 because a plain string would end
  // at the first zero byte.
  const Case cases[] = {
      {"a 1.4 level of -1e39", withLine(v14, 14, "-2.55e41"), 14, "outside -500..500"},
      {"a 3.0 level of 10000 dB", withLine(rig.good, 15, "2550000"), 15, "outside -500..500"},
      {"a negative frequency", withLine(rig.good, 16, "-255"), 16, "outside 0..100000"},
      {"a signal level at the writer's clamp", withLine(rig.good, 3020, "-9000000000000000000"), 3020, "outside"},
      {"a 1.2 nan", withLine(v12, 13, "\"nan\""), 13, "is not a number"},
      {"a 1.4 infinity", withLine(v14, 3021, "inf"), 3021, "is not a number"},
      {"a name line of 20000 characters", withLine(rig.good, 2, QByteArray(20000, 'n')), 2, "longer than"},
      {"a file far larger than any analyzer file", huge, 0, "more than an analyzer file can be"},
      {"a WAV file given as an analyzer file",
       QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(3 << 20, '\0'), 1, "not a QELM Analyzer File"},
  };
  // Taken before the first damaged file is read, for comparison after each case.
  const Spectrum before = s.slots.reference.spectrum;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = rig.at("damaged.qlz");
    writeAll(path, c.bytes);
    s.messenger.clearMessages();
    s.slotCommands.LoadSourceFile(path);
    // No case may load a Source, so the label still has its empty text after the last one.
    EXPECT_EQ(s.slots.sourceLabel().text(), "No Source Loaded.");
    EXPECT_TRUE(s.slotCommands.lastSourceFile.isEmpty()) << "a refused file is no last Source file";
    const QStringList messages = s.messenger.messages();
    // front() needs at least one message, so an empty list has to end the test here.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.front().contains(QDir::toNativeSeparators(path))) << messages.front().toStdString();
    // Cases with 0 or 1 skip this check and are judged by the path and the text alone.
    if (c.line > 1) {
      EXPECT_TRUE(messages.front().contains(QString("line %1:").arg(c.line))) << messages.front().toStdString();
    }
    EXPECT_TRUE(messages.front().contains(c.says)) << messages.front().toStdString();
    EXPECT_EQ(readAll(path), c.bytes);
    EXPECT_EQ(s.slots.reference.spectrum.left, before.left);
  }
}

TEST(ReaderRefusals, FullDataFilesWithValuesOutOfReachAreRefusedWhereTheyAre) {
  ReaderRig rig;
  Session& s = rig.session;
  const QString saved = rig.at("state.qfd");
  ASSERT_TRUE(s.fullData.SaveFullData(saved));
  const QByteArray good = readAll(saved);
  const int firstLevel = 78 + 8 * 1001 + 1;
  // Places further down are found by their headings: the band count is one line below "EQBANDS!",
  // the compressor value two lines below "COMP!".
  const int bands = lineOf(good, "EQBANDS!") + 1;
  const int compressor = lineOf(good, "COMP!") + 2;
  // A heading that is not found gives -1, which makes `bands` 0 or `compressor` 1. These checks
  // then stop the test before a wrong line is damaged.
  ASSERT_GT(bands, firstLevel);
  ASSERT_GT(compressor, bands);
  struct Case {
    const char* what;
    int line;
    QByteArray text;
    const char* says;
  };
  // 1e300 and 1e308 fit a double but not a float, whose largest value is about 3.4e38. A band
  // count of 101 is one past the limit.
  const Case cases[] = {
      {"a level of 1e300", firstLevel, " 1.00000000000000E+0300", "is outside"},
      {"a level that overflows a float", firstLevel + 1, "1e308", "is outside"},
      {"a level that is not a number", firstLevel + 2, " Nan", "is outside"},
      {"a frequency of infinity", 79, " +Inf", "is outside"},
      {"a band count past the band table", bands, "101", "is outside 0..100"},
      {"a compressor value of 1e300", compressor, "1e300", "is outside"},
  };
  // The Source is loaded after the state was saved, so the session now differs from the file and a
  // load that went only part of the way would show.
  s.slotCommands.LoadSourceFile(rig.at("reference.qlz"));
  const Spectrum source = s.slots.source.spectrum;
  const QString sourceLabel = s.slots.sourceLabel().text();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = rig.at("damaged.qfd");
    const QByteArray bytes = withLine(good, c.line, c.text);
    writeAll(path, bytes);
    s.messenger.clearMessages();
    EXPECT_FALSE(s.fullData.LoadFullData(path));
    const QStringList messages = s.messenger.messages();
    // A refusal gives exactly one message; the ASSERT also guards the messages[0] below.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(path) + " is damaged at line " + QString::number(c.line)))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(c.says)) << messages[0].toStdString();
    EXPECT_EQ(readAll(path), bytes);
    EXPECT_EQ(s.slots.source.spectrum.left, source.left);
    EXPECT_EQ(s.slots.sourceLabel().text(), sourceLabel);
  }
  // The file as saved is read whole.
  EXPECT_TRUE(s.fullData.LoadFullData(saved));
}

TEST(ReaderRefusals, OptionValuesOutOfReachTakeTheirDefaultsAndAreNamed) {
  ReaderRig rig;
  Session& s = rig.session;
  const QString path = s.folder().optionsFile();
  QList<QByteArray> lines = readAll(path).split('\n');
  lines[44] = "99999999999999999999\r";      // ComboBox20, a list index
  lines[179] = " 1.00000000000000E+0300\r";  // the first crossover frequency
  lines[200] = "nan\r";                      // the sound output device
  writeAll(path, lines.join('\n'));
  s.options.LoadOptions();
  const QString all = s.messenger.messages().join('\n');
  for (int line : {45, 180, 201})
    EXPECT_TRUE(all.contains(QString("Line %1 of %2").arg(line).arg(path))) << line << all.toStdString();
  EXPECT_EQ(s.model.findAs<ComboBox>("ComboBox20")->index(), 2);
  // The file written in its place is read without a word.
  s.messenger.clearMessages();
  // This load stays silent only if the first one replaced the three bad lines on disk too, not
  // just in the session.
  s.options.LoadOptions();
  EXPECT_TRUE(s.messenger.messages().isEmpty()) << s.messenger.messages().join('\n').toStdString();
}

TEST(ReaderRefusals, ALineBreakInANameStaysOnItsLine) {
  ReaderRig rig;
  Session& s = rig.session;
  // The format goes by line numbers, so a raw break in a name would push all later lines down. A
  // lone '\n' or '\r' becomes one space, and so does the pair "\r\n" in the note.
  s.slots.buffer = test::levelRecord("two\nlines\r.wav", -30);
  s.slots.buffer.note = "a note\r\nof two lines";
  ASSERT_TRUE(s.analyzerFile.WriteAnalyzerFile(rig.at("named.qlz")));
  // Emptied so that the name and note checked below can only come from the file.
  s.slots.buffer.clear();
  EXPECT_EQ(s.analyzerFile.ReadAnalyzerFile(rig.at("named.qlz")), AnalyzerFile::ReadResult::Loaded);
  EXPECT_EQ(s.slots.buffer.fileName, "two lines .wav");
  EXPECT_EQ(s.slots.buffer.note, "a note of two lines");
}

TEST(ReaderRefusals, ShiftedSignalsGetTheSameWordFromEveryCommand) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  QByteArray good = analyzerFileBytes(test::levelRecord("a.qlz", -40));
  writeAll(dir.filePath("good.qlz"), good);
  // "SIGNALS!" gone: the reader reads on where it stands, and says so.
  writeAll(dir.filePath("shifted.qlz"), withLine(good, 3019, "0"));
  QString out;
  // Exit status 0: the missing heading is a warning, and the command still does its work.
  ASSERT_EQ(run({"suggest", dir.filePath("shifted.qlz"), dir.filePath("good.qlz"), "--home", home}, &out), 0)
      << out.toStdString();
  EXPECT_TRUE(out.contains("has no \"SIGNALS!\" at line 3019")) << out.toStdString();
  ASSERT_EQ(run({"combine", dir.filePath("shifted.qlz"), dir.filePath("good.qlz"), "-o", dir.filePath("c.qlz"),
                 "--home", home},
                &out),
            0)
      << out.toStdString();
  EXPECT_TRUE(out.contains("has no \"SIGNALS!\" at line 3019")) << out.toStdString();
}

TEST(ReaderRefusals, LoudnessTargetsOutsideWhatIsSaneAreRefused) {
  QTemporaryDir dir;
  const QString audio = dir.filePath("a.wav");
  ASSERT_TRUE(test::writeWav(audio, test::sine(440, 0.3, 1)));
  // -70.5 lies just below the lower limit and 5 above the upper one; -1e308 is a valid double that
  // no float can hold.
  for (const char* target : {"-200", "-1e308", "-70.5", "5"}) {
    QString out;
    EXPECT_EQ(run({"loudness", audio, "--target", target, "--write", "--home", dir.filePath("home")}, &out), 2)
        << target;
    EXPECT_TRUE(out.contains("outside the loudness targets of -70 to below 0 LUFS")) << out.toStdString();
  }
  // Only files are listed, so the home folder does not count. Even with --write, nothing may
  // appear beside the input.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.wav"});
}

}  // namespace
