#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "app/mastering_fixture.h"
#include "app/session_rig.h"

using namespace qelm;
using test::pumpUntil;
using K = ScriptedDialogs::AnswerKind;

namespace {

struct BatchRig : test::SessionRig<> {
  explicit BatchRig(bool converters = false) : SessionRig(converters) {}
  BatchList& list() { return session.batchList; }
  void click(const char* name) { session.model.findAs<Button>(name)->click(); }
  QString touch(const QString& name) {
    QFile f(at(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    return at(name);
  }
  // Adds a row through "Import QELM Full Data File".
  void addFullData(const QString& path) {
    dialogs.queue({K::Open, path});
    click("Button129");
  }
  QStringList column(int c) {
    QStringList out;
    for (int r = 1; r <= list().count(); ++r) out << list().texts(r)[std::size_t(c)];
    return out;
  }
  QString file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
};

}  // namespace

// The add commands: a cancelled Source dialog adds nothing, a missing Reference adds nothing, one
// full data file adds one row, and a row shows its files' names and full paths.
TEST(BatchList, AddCommands) {
  BatchRig rig;
  const QString song = rig.touch("song.flac"), ref = rig.touch("Rock.qlz"), qfd = rig.touch("mix.qfd");
  rig.dialogs.queue({K::Cancel, ""});
  rig.click("Button133");
  EXPECT_EQ(rig.list().count(), 0);
  EXPECT_TRUE(rig.session.messenger.messages().contains(
      "Please choose an Audio file or Analyzer file. This funtion will abort."));

  rig.dialogs.queue({K::Open, song});
  rig.dialogs.queue({K::Cancel, ""});
  rig.click("Button133");
  EXPECT_EQ(rig.list().count(), 0);
  EXPECT_EQ(rig.list().referenceItem.text(), "None");

  rig.dialogs.queue({K::Open, song});
  rig.dialogs.queue({K::Open, ref});
  rig.click("Button133");
  ASSERT_EQ(rig.list().count(), 1);
  EXPECT_EQ(rig.list().texts(1),
            (BatchRowTexts{"1", "Ok", "Waiting", "song.flac", "Rock.qlz", "song.flac", song, ref, song}));

  rig.addFullData(qfd);
  ASSERT_EQ(rig.list().count(), 2);
  EXPECT_EQ(rig.list().texts(2),
            (BatchRowTexts{"2", "Ok", "Waiting", "mix.qfd", "mix.qfd", "mix.wav", qfd, qfd, rig.at("mix.wav")}));

  // "Import Source Analyzer File" fills the item labels only.
  rig.dialogs.queue({K::Open, ref});
  rig.dialogs.queue({K::Open, ref});
  rig.click("Button131");
  EXPECT_EQ(rig.list().count(), 2);
  EXPECT_EQ(rig.list().audioItem.text(), rig.at("Rock.wav"));

  // The grid: headings, widths, the rows and one empty row below them.
  const StringGrid& g = rig.list().grid;
  EXPECT_EQ(g.rowCount(), 4);
  EXPECT_EQ(g.cell(6, 0), "Source File (Full Path)");
  EXPECT_EQ(g.columnWidths(), (QVector<int>{65, 65, 65, 450, 425, 425, 700, 700, 700}));
  EXPECT_EQ(g.cell(5, 2), "mix.wav");
}

// "Add Multiple Items": every chosen file with the one Reference; more than 499 files are refused
// with the message, and a full list takes no more rows, silently.
TEST(BatchList, MultipleItemsAndTheLimit) {
  BatchRig rig;
  const QString ref = rig.touch("Rock.qlz");
  QStringList files;
  for (int i = 0; i < 500; ++i) files << rig.touch(QString("t%1.mp3").arg(i));
  rig.dialogs.queue({K::Open, ref});
  rig.dialogs.queue({K::Open, files.join(" | ")});
  rig.click("Button157");
  EXPECT_EQ(rig.list().count(), 0);
  EXPECT_TRUE(rig.session.messenger.messages().contains(BatchList::kTooManyFilesMessage));
  EXPECT_EQ(rig.list().referenceItem.text(), "None.");

  rig.dialogs.queue({K::Open, ref});
  rig.dialogs.queue({K::Open, files.mid(0, 499).join(" | ")});
  rig.click("Button157");
  ASSERT_EQ(rig.list().count(), 499);
  EXPECT_EQ(rig.list().texts(3)[8], rig.at("t2.wav"));
  EXPECT_EQ(rig.list().texts(499)[4], "Rock.qlz");

  rig.session.messenger.clearMessages();
  const QString qfd = rig.touch("mix.qfd");
  rig.addFullData(qfd);
  rig.addFullData(qfd);
  EXPECT_EQ(rig.list().count(), 500);
  EXPECT_EQ(rig.list().texts(500)[0], "500");
  EXPECT_TRUE(rig.session.messenger.messages().isEmpty());
}

// Clearing row 2 of 4 renumbers; "Item Up" from no selection takes the last row and "Item Down"
// from the last row clears the selection; the selected row is marked in the grid.
TEST(BatchList, ClearItemAndSelection) {
  BatchRig rig;
  for (const char* name : {"a.qfd", "b.qfd", "c.qfd", "d.qfd"}) rig.addFullData(rig.touch(name));
  ASSERT_EQ(rig.list().count(), 4);
  rig.click("Button134");
  EXPECT_EQ(rig.list().selected, 4);
  EXPECT_EQ(rig.list().grid.cell(0, 4), "=>4<=");
  rig.click("Button135");
  EXPECT_EQ(rig.list().selected, 0);
  rig.click("Button132");  // nothing selected: nothing cleared
  EXPECT_EQ(rig.list().count(), 4);
  rig.click("Button135");
  rig.click("Button135");
  rig.click("Button132");
  EXPECT_EQ(rig.column(0), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(rig.column(3), (QStringList{"a.qfd", "c.qfd", "d.qfd"}));
  EXPECT_EQ(rig.list().selected, 2);
  EXPECT_EQ(rig.list().sourceItem.text(), "None");
  EXPECT_EQ(rig.list().grid.rowCount(), 5);
  EXPECT_TRUE(rig.list().grid.cell(3, 4).isEmpty());
  rig.click("Button136");
  EXPECT_EQ(rig.list().count(), 0);
}

// Saving an empty list writes the header, "0", row 0 and "END!"; a saved list comes back whole
// after "Clear List"; a damaged list is refused, named with its line, and the list stays.
TEST(BatchList, SaveLoadAndDamagedFiles) {
  BatchRig rig;
  const QString empty = rig.at("empty.lst");
  rig.dialogs.queue({K::Save, empty});
  rig.click("Button361");
  EXPECT_EQ(rig.file(empty), "QELM 3.0 MASTER BATCH LIST FILE\r\n0\r\n" + QString("\r\n").repeated(9) + "END!\r\n");

  const QString song = rig.touch("Björk song.wav"), ref = rig.touch("Rock.qlz");
  rig.dialogs.queue({K::Open, song});
  rig.dialogs.queue({K::Open, ref});
  rig.click("Button130");
  rig.addFullData(rig.touch("mix.qfd"));
  rig.addFullData(rig.at("gone.qfd"));  // refused: no such file
  ASSERT_EQ(rig.list().count(), 2);
  const BatchListData before = rig.list().data();
  const QString saved = rig.at("jobs");
  rig.dialogs.queue({K::Save, saved});
  rig.click("Button361");
  ASSERT_TRUE(QFileInfo::exists(saved + ".lst"));
  rig.click("Button136");
  ASSERT_EQ(rig.list().count(), 0);
  rig.dialogs.queue({K::Open, saved + ".lst"});
  rig.click("Button360");
  EXPECT_EQ(rig.list().data().rows, before.rows);
  EXPECT_TRUE(rig.session.status.history().front().contains("QELM Batch Master : Batch Master List Loaded."));

  QFile damaged(rig.at("damaged.lst"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("QELM 3.0 MASTER BATCH LIST FILE\r\n7\r\n");
  damaged.close();
  rig.session.messenger.clearMessages();
  rig.dialogs.queue({K::Open, rig.at("damaged.lst")});
  rig.click("Button360");
  EXPECT_EQ(rig.list().data().rows, before.rows);
  const QStringList messages = rig.session.messenger.messages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(rig.at("damaged.lst") + ", line 3: the file ends inside row 0"))
      << messages[0].toStdString();
  EXPECT_FALSE(rig.session.status.history().filter("Batch Master List Not Loaded.").isEmpty());
}

// The check marks rows whose Source or Reference is missing and says which; the checked button
// then starts nothing, while the menu item starts the batch anyway.
TEST(BatchList, CheckMarksMissingFiles) {
  BatchRig rig;
  rig.click("Button128");
  EXPECT_TRUE(rig.session.messenger.messages().contains(BatchList::kEmptyListMessage));
  const QString song = rig.touch("song.wav"), ref = rig.touch("Rock.qlz");
  rig.dialogs.queue({K::Open, song});
  rig.dialogs.queue({K::Open, ref});
  rig.click("Button133");
  rig.dialogs.queue({K::Open, song});
  rig.dialogs.queue({K::Open, ref});
  rig.click("Button133");
  QFile::remove(ref);
  rig.session.messenger.clearMessages();
  rig.click("Button128");
  EXPECT_EQ(rig.column(1), (QStringList{"Error!", "Error!"}));
  EXPECT_TRUE(rig.list().referenceError);
  EXPECT_FALSE(rig.list().sourceError);
  const QStringList messages = rig.session.messenger.messages();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[0].startsWith("Batch Master List Error : A Reference File does not exist.\n\n" + ref));
  EXPECT_FALSE(rig.session.sequencer.batchTimer.isActive());
  EXPECT_EQ(rig.session.sequencer.BatchIndex, 0);
}

// The batch driver: a row that cannot be mastered (a full data file as Source) is marked "Error!"
// with its reason in the history and the next row is mastered; at the end every other row reads
// "Done." twice and the driver's timer is stopped.
TEST(BatchDriver, ErrorRowAndTheNextMastered) {
  BatchRig rig(true);
  const QString song = rig.at("song.wav"), refWav = rig.at("Rock.wav"), qfd = rig.touch("mix.qfd");
  ASSERT_TRUE(test::writeTrack(song, 2, 1, 1.0));
  ASSERT_TRUE(test::writeTrack(refWav, 2, 2, 0.3));
  const QString ref = rig.session.masteringStart.analyse(refWav, rig.at("Rock.qlz"));
  ASSERT_FALSE(ref.isEmpty());
  BatchListData d;
  d.rows << BatchRowTexts{"1", "Ok", "Waiting", "mix.qfd", "Rock.qlz", "mix.wav", qfd, ref, rig.at("mix.wav")};
  d.rows << BatchRowTexts{"2", "Ok", "Waiting", "song.wav", "Rock.qlz", "song.wav", song, ref, song};
  rig.list().setData(d);
  rig.session.model.findAs<MenuItem>("SonvarraBatchItemsinMateringList1")->click();
  ASSERT_TRUE(pumpUntil([&] { return !rig.session.sequencer.batchRunning(); }));
  EXPECT_EQ(rig.list().texts(1)[1], "Error!");
  EXPECT_EQ(rig.list().texts(1)[2], "Error!");
  EXPECT_EQ(rig.list().texts(2)[1], "Done.");
  EXPECT_EQ(rig.list().texts(2)[2], "Done.");
  EXPECT_TRUE(QFileInfo::exists(rig.at("song_Rock_Master_16b.wav")));
  EXPECT_FALSE(rig.session.status.history().filter("QELM Master Timer : Batch Item 1 Error!").isEmpty());
  EXPECT_FALSE(rig.session.sequencer.batchTimer.isActive());
  EXPECT_EQ(rig.session.sequencer.BatchIndex, 3);
}

namespace {
// Counts the message boxes that would wait for a click.
struct BoxCountingDialogs : ScriptedDialogs {
  QStringList boxes;
  void showMessage(const QString& title, const QString& text) override {
    boxes << text;
    ScriptedDialogs::showMessage(title, text);
  }
};
}  // namespace

// A window batch runs unattended to its end: a Source that cannot be analysed and a row whose MP3
// cannot be written open no message box; their reasons go to the history, those rows read "Error!",
// and the good row is mastered and "Done.".
TEST(BatchDriver, FailuresOpenNoBoxAndAnIncompleteRowIsNotDone) {
  test::SessionRig<BoxCountingDialogs> rig(true);
  const QString broken = rig.at("broken.wav"), song = rig.at("song.wav"), other = rig.at("other.wav");
  const QString refWav = rig.at("Rock.wav");
  {
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("RIFF\x10\0\0\0WAVEjunk", 16) + QByteArray(4000, '\x7f'));
  }
  ASSERT_TRUE(test::writeTrack(song, 2, 1, 1.0));
  ASSERT_TRUE(test::writeTrack(other, 2, 3, 0.8));
  ASSERT_TRUE(test::writeTrack(refWav, 2, 2, 0.3));
  const QString ref = rig.session.masteringStart.analyse(refWav, rig.at("Rock.qlz"));
  ASSERT_FALSE(ref.isEmpty());
  // A folder where the third row's MP3 belongs.
  ASSERT_TRUE(QDir().mkpath(rig.at("other_Rock_Master.mp3")));
  BatchListData d;
  d.rows << BatchRowTexts{"1", "Ok", "Waiting", "broken.wav", "Rock.qlz", "broken.wav", broken, ref, broken};
  d.rows << BatchRowTexts{"2", "Ok", "Waiting", "song.wav", "Rock.qlz", "song.wav", song, ref, song};
  d.rows << BatchRowTexts{"3", "Ok", "Waiting", "other.wav", "Rock.qlz", "other.wav", other, ref, other};
  rig.session.batchList.setData(d);
  ASSERT_TRUE(rig.session.sequencer.StartBatch());
  ASSERT_TRUE(pumpUntil([&] { return !rig.session.sequencer.batchRunning(); }));
  const auto state = [&](int r) { return rig.session.batchList.texts(r)[2]; };
  EXPECT_EQ(state(1), "Error!");
  EXPECT_EQ(state(2), "Done.");
  EXPECT_EQ(state(3), "Error!");
  EXPECT_TRUE(rig.dialogs.boxes.isEmpty()) << rig.dialogs.boxes.join("\n").toStdString();
  const QStringList history = rig.session.status.history();
  EXPECT_FALSE(history.filter("QELM Master Timer : Batch Item 1 Error!").isEmpty()) << history.join("\n").toStdString();
  EXPECT_FALSE(history.filter(QRegularExpression("Batch Item 3 Error! not written : .*MP3")).isEmpty())
      << history.join("\n").toStdString();
  EXPECT_TRUE(QFileInfo::exists(rig.at("song_Rock_Master_16b.wav")));
  EXPECT_TRUE(QFileInfo::exists(rig.at("other_Rock_Master_16b.wav")));
}

// In the window's batch too, a row that would write over an earlier row's deliverables (the same
// track against a Reference of the same name) is "Error!" and masters nothing.
TEST(BatchDriver, ARowThatWouldReplaceAnEarlierRowsFilesIsAnError) {
  test::SessionRig<BoxCountingDialogs> rig(true);
  const QString song = rig.at("song.wav"), refWav = rig.at("Rock.wav");
  ASSERT_TRUE(test::writeTrack(song, 2, 1, 1.0));
  ASSERT_TRUE(test::writeTrack(refWav, 2, 2, 0.3));
  const QString ref = rig.session.masteringStart.analyse(refWav, rig.at("Rock.qlz"));
  ASSERT_FALSE(ref.isEmpty());
  ASSERT_TRUE(QDir().mkpath(rig.at("other")));
  const QString sameName = rig.at("other/Rock.qlz");
  ASSERT_TRUE(QFile::copy(ref, sameName));
  BatchListData d;
  d.rows << BatchRowTexts{"1", "Ok", "Waiting", "song.wav", "Rock.qlz", "song.wav", song, ref, song};
  d.rows << BatchRowTexts{"2", "Ok", "Waiting", "song.wav", "Rock.qlz", "song.wav", song, sameName, song};
  rig.session.batchList.setData(d);
  ASSERT_TRUE(rig.session.sequencer.StartBatch());
  ASSERT_TRUE(pumpUntil([&] { return !rig.session.sequencer.batchRunning(); }));
  EXPECT_EQ(rig.session.batchList.texts(1)[2], "Done.");
  EXPECT_EQ(rig.session.batchList.texts(2)[2], "Error!");
  const QStringList history = rig.session.status.history();
  EXPECT_FALSE(history.filter(QRegularExpression("Batch Item 2 .*which row 1 writes too")).isEmpty())
      << history.join("\n").toStdString();
}

// A user stop ends the batch with the rows as they are: the row being mastered stays
// "Processing", the next "Waiting", and no further row starts.
TEST(BatchDriver, UserStopEndsTheBatch) {
  BatchRig rig(true);
  const QString song = rig.at("song.wav"), refWav = rig.at("Rock.wav");
  ASSERT_TRUE(test::writeTrack(song, 2, 1, 1.0));
  ASSERT_TRUE(test::writeTrack(refWav, 2, 2, 0.3));
  const QString ref = rig.session.masteringStart.analyse(refWav, rig.at("Rock.qlz"));
  BatchListData d;
  for (int r = 1; r <= 2; ++r)
    d.rows << BatchRowTexts{QString::number(r), "Ok", "Waiting", "song.wav", "Rock.qlz", "song.wav", song, ref, song};
  rig.list().setData(d);
  MasteringSequencer& seq = rig.session.sequencer;
  ASSERT_TRUE(seq.StartBatch());
  ASSERT_TRUE(pumpUntil([&] { return rig.list().texts(1)[2] == "Processing"; }));
  rig.session.userStop();
  pumpUntil([] { return false; }, 300);
  EXPECT_FALSE(seq.batchRunning());
  EXPECT_FALSE(seq.batchTimer.isActive());
  EXPECT_EQ(rig.list().texts(1)[2], "Processing");
  EXPECT_EQ(rig.list().texts(2)[2], "Waiting");
  EXPECT_FALSE(QFileInfo::exists(rig.at("song_Rock_Master_16b.wav")));
}
