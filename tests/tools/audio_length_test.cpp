// What the check of a converter's output finds in whole, cut and foreign files.
#include "tools/audio_length.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/audio_tools.h"
#include "support/test_support.h"

namespace qelm::test {
namespace {

// A copy of `from` without its last `cut` bytes, or only the first `keep` bytes when keep >= 0.
QString shortened(const QString& from, const QString& to, qint64 cut, qint64 keep = -1) {
  QFile in(from);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  QFile out(to);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(keep >= 0 ? bytes.left(keep) : bytes.left(bytes.size() - cut));
  return to;
}

TEST(AudioLength, WholeFilesPassCutOnesAreNamed) {
  ensureApplication();
  QTemporaryDir dir;
  const QString wav = dir.filePath("tone.wav");
  ASSERT_TRUE(writeWav(wav, sine(1000, 0.3, 12)));
  const QString mp3 = dir.filePath("tone.mp3");
  ASSERT_TRUE(encodeWith(wav, mp3));
  const QString junk = dir.filePath("junk.wav");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray("RIFF\x04\0\0\0WAVE", 12));  // a header and nothing after it
  f.close();
  const double input = inputSeconds(wav);
  EXPECT_NEAR(input, 12.0, 1e-9);

  struct Case {
    QString file;
    bool mp3;
    const char* problem;  // empty: whole
  };
  const Case cases[] = {
      {wav, false, ""},
      {mp3, true, ""},
      // The header still claims the full length: the last bytes are missing.
      {shortened(wav, dir.filePath("cut.wav"), 2220), false, "ends 2220 bytes before the end of its audio data"},
      {shortened(mp3, dir.filePath("cut.mp3"), 100), true, "ends inside an MP3 frame"},
      {shortened(mp3, dir.filePath("empty.mp3"), 0, 0), true, "holds no MP3 audio"},
      {junk, false, "holds no complete audio data"},
      {mp3, false, "is not a WAV file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const QString problem = converterOutputProblem(c.file, c.mp3, input);
    if (*c.problem == 0)
      EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    else
      EXPECT_TRUE(problem.contains(c.problem)) << problem.toStdString();
  }
  // An encoder that stopped at a frame's end after 5 s: whole frames, but not the whole song.
  const AudioLength whole = mpegAudioLength(mp3);
  ASSERT_GT(whole.seconds, 12.0);
  qint64 keep = 0;
  {
    QFile m(mp3);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    keep = m.size() * 5 / 12;
  }
  // Whole frames only: shorten until the file ends on a frame boundary.
  QString cutAtFrame;
  for (qint64 k = keep; k > keep - 2000; --k) {
    const QString candidate = shortened(mp3, dir.filePath("frames.mp3"), 0, k);
    if (mpegAudioLength(candidate).damage.isEmpty()) {
      cutAtFrame = candidate;
      break;
    }
  }
  ASSERT_FALSE(cutAtFrame.isEmpty());
  const QString problem = converterOutputProblem(cutAtFrame, true, input);
  EXPECT_TRUE(problem.contains(" s of the 12.00 s of audio it was made from")) << problem.toStdString();
}

// An MP3 decoded to WAV holds the audio that was encoded, without the codec's delay and padding,
// which the MP3's own frame count includes: the decoded copy is whole, whatever the length's
// remainder in frames.
TEST(AudioLength, AnMp3DecodedWithoutItsCodecDelayIsWhole) {
  ensureApplication();
  QTemporaryDir dir;
  for (const double seconds : {12.0, 32.0, 7.013, 3.5}) {
    SCOPED_TRACE(seconds);
    const QString wav = dir.filePath("tone.wav"), mp3 = dir.filePath("tone.mp3"), back = dir.filePath("back.wav");
    ASSERT_TRUE(writeWav(wav, sine(440, 0.3, seconds)));
    ASSERT_TRUE(encodeWith(wav, mp3));
    ASSERT_EQ(runProgram("sox", {mp3, "-b", "16", back}), 0);
    const QString problem = converterOutputProblem(back, false, inputSeconds(mp3));
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // A copy that lacks a fifth of a second is still found short.
    const QString cut = dir.filePath("cut.wav");
    ASSERT_EQ(runProgram("sox", {back, cut, "trim", "0", QString::number(seconds - 0.2)}), 0);
    EXPECT_FALSE(converterOutputProblem(cut, false, inputSeconds(mp3)).isEmpty());
  }
}

}  // namespace
}  // namespace qelm::test
