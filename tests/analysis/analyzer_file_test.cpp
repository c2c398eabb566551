// Analyzer files: the version 3.0 layout and encoding, the five readable versions, and refusal of
// damaged and foreign files.
#include "analysis/analyzer_file.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "analysis/frequency_grid.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

// SHA-1 of the sample record's version 3.0 file as the writer made it before the precise method.
const QByteArray kStandardSampleSha1 = "58351f61dec3cf751b630c7b4cbd700fb758ad92";

// The members are built in the order of declaration and hand references to one another: the
// messenger needs the dialogs, the status needs model, messenger and clock, and the file needs all
// but the processing state directly. Keep each one below those it uses.
struct AnalyzerFileFixture : ::testing::Test {
  AnalyzerFileFixture() { test::ensureApplication(); }
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status{model, messenger, clock};
  ProcessingState processing;
  Slots slots{model, processing};
  AnalyzerFile file{model, status, messenger, slots};
  QTemporaryDir dir;

  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // kStandardSampleSha1 is the hash of the file written from exactly these values, so a change to
  // any stored value here fails the tests that compare it.
  static AnalysisRecord sample() {
    AnalysisRecord r;
    r.fileName = "song.qlz";
    r.artistName = "Artist";
    r.albumName = "Album";
    r.songName = "Song";
    r.styleName = "Style";
    r.date = "1/2/2024";
    // Left empty on purpose: the layout test checks that an empty note still takes up a line.
    r.note = "";
    for (int i = 1; i <= kPoints; ++i) {
      const auto p = std::size_t(i);
      r.spectrum.frequency[p] = float(analysisFrequency(i));
      // The left level changes from point to point (-40.51 at point 1, -40.52 at point 2), so
      // values read back one point off would show; the other levels are constant.
      r.spectrum.left[p] = -40.5f - i * 0.01f;
      r.spectrum.right[p] = -30.25f;
      r.signals.leftPeak[p] = -3.5f;
      r.signals.rightPeak[p] = -4.0f;
      r.signals.leftRms[p] = -20.0f;
      r.signals.rightRms[p] = -21.0f;
    }
    return r;
  }

  // Every line gets its CR LF, the last one too. Characters outside Latin-1 would be lost, so the
  // lines must stay within it.
  static QByteArray join(const QStringList& lines) {
    QByteArray b;
    for (const QString& l : lines) b += l.toLatin1() + "\r\n";
    return b;
  }

  // The record written as standard.qlz and, by the precise method, as precise.qlz; their bytes.
  std::pair<QByteArray, QByteArray> writeBothMethods(const AnalysisRecord& r) {
    // Only the method differs between the two writes, so any other difference in the bytes comes
    // from the writer. Both files stay in the folder, and callers read them again by name.
    slots.buffer = r;
    slots.buffer.method = AnalysisMethod::Correlation;
    // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(file.WriteAnalyzerFile(path("standard.qlz")));
    slots.buffer.method = AnalysisMethod::Precise;
    EXPECT_TRUE(file.WriteAnalyzerFile(path("precise.qlz")));
    QFile a(path("standard.qlz")), b(path("precise.qlz"));
    EXPECT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    return {a.readAll(), b.readAll()};
  }
  // The name is relative to the test's folder. A failed ASSERT leaves only this helper, not the
  // calling test. The file is closed when f goes out of scope, so callers can read it at once.
  void writeBytes(const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

TEST(AnalyzerFileFormat, ValuesAreStoredTruncatedTimes255) {
  // -40.5 * 255 = -10327.5 loses its fraction towards zero. The last line tells this apart from
  // rounding down: -0.999 * 255 = -254.7 must give -254, not -255.
  EXPECT_EQ(encodeAnalyzerValue(-40.5f), -10327);
  EXPECT_EQ(encodeAnalyzerValue(float(analysisFrequency(1))), 1339);
  EXPECT_EQ(encodeAnalyzerValue(20000.0f), 5100000);
  EXPECT_EQ(encodeAnalyzerValue(0.999f), 254);
  EXPECT_EQ(encodeAnalyzerValue(-0.999f), -254);
}

TEST_F(AnalyzerFileFixture, WritesTheVersion30LayoutAndReadsItBack) {
  slots.buffer = sample();
  ASSERT_TRUE(file.WriteAnalyzerFile(path("a.qlz")));
  QFile f(path("a.qlz"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("QELM ANALYZER FILE 3.0\r\nsong.qlz\r\nArtist\r\n"));
  const QList<QByteArray> lines = bytes.split('\n');
  // 12 lines of head, 1002 spectrum entries of 3 lines (13 to 3018), "SIGNALS!", 1001 signal
  // entries of 4 lines (3020 to 7023), "END!" at 7024 and 5 more lines make 7029.
  ASSERT_EQ(lines.size(), 7030);  // 7029 lines and the piece after the last line end
  // Takes line numbers from 1, as the messages of the reader do. Splitting at the line feed leaves
  // the carriage return on each piece, and chopped(1) removes it.
  auto line = [&](int n) { return QString::fromLatin1(lines[n - 1]).chopped(1); };
  EXPECT_EQ(line(8), "TEXT!");
  EXPECT_EQ(line(9), "");  // the empty note still has its line
  EXPECT_EQ(line(10), "BUFFER!");
  EXPECT_EQ(line(11), "0");
  EXPECT_EQ(line(12), "0");
  EXPECT_EQ(line(13), "0");     // point 0
  EXPECT_EQ(line(16), "1339");  // frequency of point 1
  EXPECT_EQ(line(17), QString::number(encodeAnalyzerValue(-40.51f)));
  EXPECT_EQ(line(3019), "SIGNALS!");
  EXPECT_EQ(line(7024), "END!");
  EXPECT_EQ(line(7025), "");

  // Emptied first, so the values checked below can only come from the file.
  slots.buffer.clear();
  EXPECT_EQ(file.ReadAnalyzerFile(path("a.qlz")), AnalyzerFile::ReadResult::Loaded);
  const AnalysisRecord& r = slots.buffer;
  EXPECT_EQ(r.version, "3.0");
  EXPECT_EQ(r.songName, "Song");
  EXPECT_EQ(r.date, "1/2/2024");
  // Truncation loses less than one step of 1 / 255, about 0.0039, hence the tolerance of 0.004.
  EXPECT_NEAR(r.spectrum.right[500], -30.25, 0.004);
  EXPECT_FLOAT_EQ(r.spectrum.left[1], float(-10330 / 255.0));  // -40.51 × 255 = -10330.05
  EXPECT_FLOAT_EQ(r.spectrum.frequency[1], float(1339 / 255.0));
  EXPECT_NEAR(r.signals.rightRms[1000], -21.0, 0.004);
  EXPECT_TRUE(status.history().front().contains("QELM Status : Analyzer File Loading Done."));
  EXPECT_TRUE(messenger.messages().isEmpty());
}

TEST_F(AnalyzerFileFixture, MinusFortyPointFiveReadsBackAsMinus40498) {
  slots.buffer = sample();
  slots.buffer.spectrum.left[7] = -40.5f;
  ASSERT_TRUE(file.WriteAnalyzerFile(path("b.qlz")));
  ASSERT_EQ(file.ReadAnalyzerFile(path("b.qlz")), AnalyzerFile::ReadResult::Loaded);
  // Stored as -10327, and -10327 / 255 = -40.498: the value comes back slightly closer to zero
  // than it went in.
  EXPECT_NEAR(slots.buffer.spectrum.left[7], -40.498, 0.0005);
}

TEST_F(AnalyzerFileFixture, SanityCheckOnTheMeanLeftLevel) {
  struct Case {
    float meanLeft;
    bool written;
    bool message;
  };
  // Three outcomes: a mean of 0.5 is written, exactly 1.0 is refused in silence, and 1.5 is
  // refused with a message.
  const Case cases[] = {{0.5f, true, false}, {1.0f, false, false}, {1.5f, false, true}};
  for (const Case& c : cases) {
    messenger.clearMessages();
    const QString p = path(QString("mean%1.qlz").arg(c.meanLeft));
    // Known old contents make it visible whether a refused write touched the file. writeBytes adds
    // the folder itself, so it gets the bare name.
    writeBytes(QFileInfo(p).fileName(), "old good file");
    slots.buffer = sample();
    for (int i = 1; i <= kPoints; ++i) slots.buffer.spectrum.left[std::size_t(i)] = c.meanLeft;
    EXPECT_EQ(file.WriteAnalyzerFile(p), c.written) << c.meanLeft;
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Both sides are truth values: the old contents must survive exactly when the write was
    // refused.
    EXPECT_EQ(f.readAll() == "old good file", !c.written) << c.meanLeft;
    EXPECT_EQ(messenger.messages().contains(AnalyzerFile::corruptMessage()), c.message) << c.meanLeft;
  }
}

TEST_F(AnalyzerFileFixture, AWriteThatFailsLeavesNoHalfFile) {
  slots.buffer = sample();
  // The folders do not exist, so the file cannot even be created; the caller gets false and the
  // user one message with the file's name.
  EXPECT_FALSE(file.WriteAnalyzerFile(path("missing/folder/x.qlz")));
  ASSERT_EQ(messenger.messages().size(), 1);
  EXPECT_TRUE(messenger.messages().front().contains("x.qlz could not be written"));
  EXPECT_FALSE(QFileInfo::exists(path("missing/folder/x.qlz")));
}

// Older versions, written the way their value rules say.
TEST_F(AnalyzerFileFixture, ReadsEveryOlderVersionByItsValueRules) {
  struct Case {
    const char* version;
    // Writes one stored number in the style of the version. In 1.3 and 1.2, spectrum values have a
    // quote on both sides, but signal values only one in front.
    std::function<QString(double stored, bool spectrum)> line;  // stored = value × 255
    // What the reader divides by: 255, or 1 for version 1.2, whose numbers are not scaled.
    double divisor;
    double levelScale;  // 1.2 stores levels as they are, so its levels are written small enough to be levels
  };
  const Case cases[] = {
      {"1.5", [](double v, bool) { return QString::number(qint64(v)); }, 255, 1},
      {"1.4", [](double v, bool) { return QString::number(v, 'f', 3); }, 255, 1},
      {"1.3", [](double v, bool s) { return s ? "\"" + QString::number(v) + "\"" : "\"" + QString::number(v); }, 255,
       1},
      {"1.2", [](double v, bool s) { return s ? "\"" + QString::number(v) + "\"" : "\"" + QString::number(v); }, 1,
       0.01},
  };
  for (const Case& c : cases) {
    QStringList lines{
        analyzerMagicLine(c.version), "f", "a", "al", "s", "st", "d", "TEXT!", "note", "BUFFER!", "0", "0"};
    // Each entry gets the same three numbers, so the points checked below can be picked freely,
    // including the last one, 1001.
    for (int i = 0; i < kSpectrumEntries; ++i)
      lines << c.line(1000.5, true) << c.line(-2040.25 * c.levelScale, true) << c.line(12.5 * c.levelScale, true);
    lines << "SIGNALS!";
    for (int i = 0; i < kSignalEntries * 4; ++i) lines << c.line(-510 * c.levelScale, false);
    lines << "END!";
    writeBytes("old.qlz", join(lines));
    slots.buffer.clear();
    ASSERT_EQ(file.ReadAnalyzerFile(path("old.qlz")), AnalyzerFile::ReadResult::Loaded) << c.version;
    const AnalysisRecord& r = slots.buffer;
    EXPECT_EQ(r.version, c.version);
    EXPECT_EQ(r.note, "note");
    // Version 1.5 holds whole numbers: its writer above cuts 1000.5 to 1000, -2040.25 to -2040 and
    // 12.5 to 12, so the expected values are cut in the same way.
    const bool integers = c.version == QString("1.5");
    const double frequency = integers ? 1000.0 : 1000.5;
    const double left = integers ? -2040.0 : -2040.25 * c.levelScale;
    const double right = integers ? 12.0 : 12.5 * c.levelScale;
    EXPECT_FLOAT_EQ(r.spectrum.frequency[3], float(frequency / c.divisor)) << c.version;
    // In 1.4, for example, -2040.25 / 255 gives about -8.0; in 1.2 the level was written as
    // -20.4025 and is read undivided.
    EXPECT_FLOAT_EQ(r.spectrum.left[3], float(left / c.divisor)) << c.version;
    EXPECT_FLOAT_EQ(r.spectrum.right[1001], float(right / c.divisor)) << c.version;
    EXPECT_FLOAT_EQ(r.signals.rightRms[1000], float(-510 * c.levelScale / c.divisor)) << c.version;
  }
}

TEST_F(AnalyzerFileFixture, Version12QuotingRules) {
  QStringList lines{analyzerMagicLine("1.2"), "", "", "", "", "", "", "TEXT!", "", "BUFFER!", "0", "0"};
  lines << "\"5\""
        << "\"12.5\""
        << "\"\"";  // point 0: one digit reads as empty, 12.5 as itself
  // Starts at 3, because the three lines of point 0 are already there. These are one-digit values
  // too, which the format reads as empty.
  for (int i = 3; i < kSpectrumEntries * 3; ++i) lines << "\"1\"";
  lines << "SIGNALS!"
        << "\"7";  // a signal line keeps everything after its first character
  // A quote alone leaves nothing after its first character, and the empty rest reads as 0, as
  // rightPeak[0] shows below.
  for (int i = 1; i < kSignalEntries * 4; ++i) lines << "\"";
  lines << "END!";
  writeBytes("v12.qlz", join(lines));
  ASSERT_EQ(file.ReadAnalyzerFile(path("v12.qlz")), AnalyzerFile::ReadResult::Loaded);
  EXPECT_EQ(slots.buffer.spectrum.frequency[0], 0.0f);
  EXPECT_EQ(slots.buffer.spectrum.left[0], 12.5f);
  EXPECT_EQ(slots.buffer.spectrum.right[0], 0.0f);
  EXPECT_EQ(slots.buffer.signals.leftPeak[0], 7.0f);
  EXPECT_EQ(slots.buffer.signals.rightPeak[0], 0.0f);
}

TEST_F(AnalyzerFileFixture, PreciseAnalysesAreVersion31InTheSameLayout) {
  const auto [standard, precise] = writeBothMethods(sample());
  // The standard method's file is the one written before the precise method existed, to the byte.
  EXPECT_EQ(QCryptographicHash::hash(standard, QCryptographicHash::Sha1).toHex(), kStandardSampleSha1);
  ASSERT_TRUE(precise.startsWith("QELM ANALYZER FILE 3.1\r\n"));
  // The first line, "QELM ANALYZER FILE 3.1", is 22 characters long, so the comparison starts at
  // its line end and covers everything after it.
  EXPECT_EQ(precise.mid(22), standard.mid(22));  // only the version line differs

  struct Case {
    const char* name;
    const char* version;
    AnalysisMethod method;
  };
  for (const Case& c : {Case{"standard.qlz", "3.0", AnalysisMethod::Correlation},
                        Case{"precise.qlz", "3.1", AnalysisMethod::Precise}}) {
    slots.buffer.clear();
    // The buffer is given the opposite method first, so the check below passes only if reading
    // sets the method from the version line.
    slots.buffer.method = c.method == AnalysisMethod::Precise ? AnalysisMethod::Correlation : AnalysisMethod::Precise;
    EXPECT_EQ(file.ReadAnalyzerFile(path(c.name)), AnalyzerFile::ReadResult::Loaded) << c.name;
    EXPECT_EQ(slots.buffer.version, c.version);
    EXPECT_EQ(slots.buffer.method, c.method) << c.name;
    EXPECT_FLOAT_EQ(slots.buffer.spectrum.left[1], float(-10330 / 255.0));
  }

  // A 3.1 file gets the checks every version gets: a level far outside any level is refused.
  QList<QByteArray> lines = precise.split('\n');
  lines[16] = QByteArray::number(qint64(600 * 255)) + "\r";  // left level of point 1
  writeBytes("loud.qlz", lines.join('\n'));
  // A marker: a refused file must leave the buffer as it was, not half filled.
  slots.buffer.artistName = "kept";
  EXPECT_EQ(file.ReadAnalyzerFile(path("loud.qlz")), AnalyzerFile::ReadResult::Refused);
  EXPECT_EQ(slots.buffer.artistName, "kept");
  EXPECT_TRUE(messenger.messages().back().contains("outside -500..500")) << messenger.messages().back().toStdString();
}

TEST_F(AnalyzerFileFixture, DamagedAndForeignFilesAreRefusedAndTheBufferStays) {
  slots.buffer = sample();
  ASSERT_TRUE(file.WriteAnalyzerFile(path("good.qlz")));
  QFile g(path("good.qlz"));
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  const QList<QByteArray> good = g.readAll().split('\n');
  auto withLines = [&](int from, int to, const QList<QByteArray>& replacement) {
    QList<QByteArray> l = good.mid(0, from);
    l += replacement;
    l += good.mid(to);
    return l.join('\n');
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* says;
  };
  const Case cases[] = {
      {"foreign.qlz", "RIFF....WAVEfmt \r\n", "is not a QELM Analyzer File"},
      {"empty.qlz", "", "is not a QELM Analyzer File"},
      {"v32.qlz", withLines(0, 1, {"QELM ANALYZER FILE 3.2\r"}), "line 1 reads \"QELM ANALYZER FILE 3.2\""},
      {"escapes.qlz",
       QByteArray("QELM\x1b]0;x\x07\0\x9b"
                  "2J\r\n",
                  16),
       "line 1 reads \"QELM\\x1b]0;x\\x07\\0\\x9b2J\""},
      {"letters.qlz", withLines(499, 500, {"12a\r"}), "damaged at line 500: \"12a\" is not a whole number"},
      {"truncated.qlz", good.mid(0, 2000).join('\n'), "damaged at line 2001: the file ends where a spectrum value"},
      {"noend.qlz", good.mid(0, 7023).join('\n') + "\n", "damaged at line 7024: the file ends where \"END!\""},
      {"texts.qlz", good.mid(0, 5).join('\n'), "damaged at line 6"},
  };
  slots.buffer.artistName = "kept";
  for (const Case& c : cases) {
    messenger.clearMessages();
    writeBytes(c.name, c.bytes);
    // The "Source" target would fill the source preview on success, so the empty chart checked
    // below shows that a refusal draws nothing.
    EXPECT_EQ(file.ReadAnalyzerFile(path(c.name), "Source"), AnalyzerFile::ReadResult::Refused) << c.name;
    ASSERT_EQ(messenger.messages().size(), 1) << c.name;
    const QString m = messenger.messages().front();
    EXPECT_TRUE(m.contains(path(c.name))) << m.toStdString();
    EXPECT_TRUE(m.contains(c.says)) << m.toStdString();
    EXPECT_EQ(slots.buffer.artistName, "kept") << c.name;
    EXPECT_EQ(file.sourcePreview().series(0).points.size(), 0) << c.name;
  }
}

TEST_F(AnalyzerFileFixture, AWrongLineInPlaceOfEndKeepsTheValuesAndWarns) {
  slots.buffer = sample();
  ASSERT_TRUE(file.WriteAnalyzerFile(path("good.qlz")));
  QFile g(path("good.qlz"));
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  QList<QByteArray> l = g.readAll().split('\n');
  l[7023] = "FINE!\r";
  writeBytes("wrongend.qlz", l.join('\n'));
  slots.buffer.clear();
  EXPECT_EQ(file.ReadAnalyzerFile(path("wrongend.qlz")), AnalyzerFile::ReadResult::LoadedNoEnd);
  EXPECT_EQ(messenger.messages(), QStringList{AnalyzerFile::endMissingMessage()});
  EXPECT_EQ(slots.buffer.artistName, "Artist");
}

TEST_F(AnalyzerFileFixture, PreviewChartsFollowTheTargetAndTheOption) {
  slots.buffer = sample();
  ASSERT_TRUE(file.WriteAnalyzerFile(path("p.qlz")));
  file.ReadAnalyzerFile(path("p.qlz"), "Reference");
  // The chart holds points 1 to kPoints; entry 0 of the record is not drawn.
  EXPECT_EQ(file.referencePreview().series(0).points.size(), kPoints);
  EXPECT_EQ(file.sourcePreview().series(0).points.size(), 0);
  // The chart's points count from 0, so points[0] is analysis point 1, and x is its frequency as
  // stored.
  EXPECT_NEAR(file.referencePreview().series(1).points[0].x, 5.2510, 0.001);  // 1339 / 255
  // Series 0 still holds the points of the first read, so the second read has something to clear.
  file.showPreview().setChecked(false);
  file.ReadAnalyzerFile(path("p.qlz"), "Reference");
  EXPECT_EQ(file.referencePreview().series(0).points.size(), 0);  // cleared even with the option off
}

}  // namespace

// A precise file keeps the loudness measured with it on the line after "END!"; a standard file
// stays as it has always been, and a 3.1 file without the line (or with a damaged one) has none.
TEST_F(AnalyzerFileFixture, APreciseFileCarriesItsLoudnessAfterTheEnd) {
  AnalysisRecord measured = sample();
  // Three decimals, to show that the file keeps two: -13.456 is written as -13.46.
  measured.integratedLufs = -13.456;
  const auto [standard, precise] = writeBothMethods(measured);
  // The record carries a loudness this time, yet the hash is the same as without one: the standard
  // file does not store it.
  EXPECT_EQ(QCryptographicHash::hash(standard, QCryptographicHash::Sha1).toHex(), kStandardSampleSha1);
  EXPECT_TRUE(precise.contains("\r\nEND!\r\nLUFS -13.46\r\n\r\n")) << "the line after END!";

  // replace() changes the array it is called on, so each variant starts from its own copy.
  const QByteArray withoutLine = QByteArray(precise).replace("LUFS -13.46\r\n", "");
  const QByteArray damagedLine = QByteArray(precise).replace("LUFS -13.46", "LUFS loud");
  writeBytes("none.qlz", withoutLine);
  writeBytes("damaged.qlz", damagedLine);
  // NAN stands for no loudness. A damaged line costs only the loudness: the file must still load.
  const std::pair<const char*, double> cases[] = {
      {"precise.qlz", -13.46}, {"standard.qlz", NAN}, {"none.qlz", NAN}, {"damaged.qlz", NAN}};
  for (const auto& [name, lufs] : cases) {
    slots.buffer.clear();
    // A number is put in first, so a file without a loudness must actively reset it and cannot
    // leave the value of an earlier file behind.
    slots.buffer.integratedLufs = 1;
    ASSERT_EQ(file.ReadAnalyzerFile(path(name)), AnalyzerFile::ReadResult::Loaded) << name;
    // NaN is not equal even to itself, so this case needs its own check.
    if (std::isnan(lufs))
      EXPECT_TRUE(std::isnan(slots.buffer.integratedLufs)) << name;
    else
      EXPECT_DOUBLE_EQ(slots.buffer.integratedLufs, lufs) << name;
  }
}
