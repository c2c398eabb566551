#pragma once
// A laid-out program folder and a music folder for tests that run the sonvarra executable.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/audio_tools.h"
#include "support/test_support.h"

namespace qelm::test {

class CommandFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    home = dir.path() + "/home";
    const QString setup = makeProgramFolder(home);
    ASSERT_TRUE(setup.isEmpty()) << setup.toStdString();
    music = dir.path() + "/music";
    QDir().mkpath(music);
  }
  // Runs sonvarra in the music folder on this program folder.
  int run(QStringList args, QString* output) {
    args << "--home" << home;
    return runProgram(sonvarraBinary(), args, output, music);
  }
  // A 1 kHz tone at dbfs in the music folder, in the format its name's extension says.
  QString tone(const QString& name, double dbfs = -20.3, double seconds = 4) {
    const QString path = music + "/" + name;
    const QString wav = music + "/src.wav";
    EXPECT_TRUE(writeWavFloat(wav, steppedSine({{seconds, dbfs}})));
    if (path.endsWith(".wav")) {
      QFile::remove(path);
      EXPECT_TRUE(QFile::rename(wav, path));
    } else {
      EXPECT_TRUE(encodeWith(wav, path));
      QFile::remove(wav);
    }
    return path;
  }
  QTemporaryDir dir;
  QString home, music;
};

}  // namespace qelm::test
