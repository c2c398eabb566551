/*
 * Checks the rules around analyser files and the three slots: how a batch list is worded, which
 * analyser file belongs to an audio file, and what moving a spectrum between slots changes. The
 * first two tests compare plain results for given names. The last one builds a control model with
 * its status and slots, then moves one record from Buffer to Source and Reference and back again.
 * Its steps depend on each other, since the way back reads what the earlier transfers left in the
 * slots and the edits.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "analysis/batch_analysis.h"
#include "analysis/slot_commands.h"
#include "analysis/slot_transfers.h"
#include "support/test_support.h"

using namespace qelm;

TEST(SlotRules, BatchListShowsFortyNineNamesThenMore) {
  QStringList paths;
  for (int i = 1; i <= 60; ++i) paths << QString("/music/ref%1.qlz").arg(i, 2, 10, QChar('0'));
  const QString t = batchListMessage("Analyzer Reference Files Selected for Batching together : ", paths, false);
  EXPECT_TRUE(t.startsWith("Analyzer Reference Files Selected for Batching together : \r\n\r\nref01.qlz\r\n"));
  // Names stop after 49, but the total still counts all 60 paths.
  EXPECT_TRUE(t.contains("ref49.qlz\r\n\r\nMore then 50...\r\n\r\nTotal : 60"));
  EXPECT_FALSE(t.contains("ref50.qlz"));
  EXPECT_FALSE(t.contains("/music"));
  EXPECT_TRUE(t.endsWith("Total : 60"));
  EXPECT_EQ(t.count(".qlz"), 49);
  // The audio batch ends its total with a line break; a short list has no "More" line.
  const QString a = batchListMessage("Analyzing the following Audio files : ", {"/a/song.flac"}, true);
  EXPECT_EQ(a, "Analyzing the following Audio files : \r\n\r\nsong.flac\r\n\r\nTotal : 1\r\n");
}

TEST(SlotRules, FilesThatBelongTogether) {
  QTemporaryDir dir;
  auto touch = [&](const QString& name) {
    QFile f(dir.filePath(name));
    // The files stay empty, so the matches below can rest on the names alone.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  touch("song.qlz");
  touch("Mixed.qlz");
  struct Case {
    const char* audio;
    const char* want;
  };
  // The audio file's extension does not matter, and neither does case: mixed.wav finds Mixed.qlz.
  const Case cases[] = {{"song.wav", "song.qlz"},  {"song.wv", "song.qlz"},    {"song.flac", "song.qlz"},
                        {"song.mp3", "song.qlz"},  {"Mixed.WAV", "Mixed.qlz"}, {"other.wav", ""},
                        {"mixed.wav", "Mixed.qlz"}};
  for (const Case& c : cases) {
    const QString got = FindAnalyzerFileFor(dir.filePath(c.audio));
    EXPECT_EQ(got.isEmpty() ? QString() : QFileInfo(got).fileName(), QString(c.want)) << c.audio;
  }
  EXPECT_EQ(adjustedReferenceName("/refs/Ref.QLZ"), "/refs/Ref_Adjusted.qlz");
  // A doubled extension is removed completely before the suffix is added.
  EXPECT_EQ(adjustedReferenceName("/refs/a.qlz.qlz"), "/refs/a_Adjusted.qlz");
}

TEST(SlotRules, BalanceAndTransfersFlattenTheLowestPoints) {
  test::ensureApplication();
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger(&dialogs);
  Clock clock(0);
  Status status(model, messenger, clock);
  ProcessingState processing;
  Slots slots(model, processing);
  SlotTransfers transfers(model, status, slots);
  AnalysisRecord& b = slots.buffer;
  for (int k = 1; k <= kPoints; ++k) {
    // The gap between the channels is 3 - 0.01 * k dB and so differs at every point. Balancing can
    // bring its mean to zero, not each single gap, which is why only the mean is checked.
    b.spectrum.left[k] = float(-30 + 3 + 0.01 * k);  // 3 dB louder on the left
    b.spectrum.right[k] = float(-30 + 0.02 * k);
    b.signals.leftRms[k] = float(-20 - k * 0.001);
  }
  b.fileName = "src.qlz";
  b.artistName = "Artist";
  SlotTransfers::balanceBuffer(b);
  double d = 0;
  for (int k = 1; k <= kPoints; ++k) d += b.spectrum.left[k] - b.spectrum.right[k];
  EXPECT_NEAR(d / kPoints, 0, 1e-4);

  transfers.BufferToSource();
  transfers.BufferToReference();
  for (AnalysisRecord* slot : {&slots.source, &slots.reference})
    for (int k = 1; k <= 5; ++k) {
      // Points 1 to 5 take the value of point 6, on each channel separately.
      EXPECT_EQ(slot->spectrum.left[k], slot->spectrum.left[6]);
      EXPECT_EQ(slot->spectrum.right[k], slot->spectrum.right[6]);
    }
  EXPECT_EQ(slots.source.signals.leftRms[500], b.signals.leftRms[500]);
  EXPECT_EQ(model.findAs<Edit>("Lnewfilename")->text(), "src.qlz");
  EXPECT_EQ(model.findAs<Edit>("Lnewartistname1")->text(), "Artist");
  // The newest entry is at the front. section() cuts at the first "Status : ", and the text that
  // remains contains those words once more.
  EXPECT_EQ(status.history().front().section("Status : ", 1), "QELM Status : Spectrum Buffer to Reference.");

  // Back to the Buffer, the texts come from the edits.
  model.findAs<Edit>("Lnewartistname")->setText("Edited");
  // Emptied first, so that what the Buffer holds afterwards can only come from the transfer.
  b.clear();
  transfers.SourceToBuffer();
  EXPECT_EQ(b.artistName, "Edited");
  // The flattening stays: point 3 comes back with the value of point 6.
  EXPECT_EQ(b.spectrum.left[3], slots.source.spectrum.left[6]);
}
