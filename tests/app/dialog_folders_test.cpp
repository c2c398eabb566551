// Where each file dialog starts when the user has set a default audio folder: the audio dialogs of
// mastering, the batch list, the converters and the loudness scans there, Reference dialogs in
// References, the analyzer dialogs in Sources.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/session_files.h"
#include "app/session_rig.h"

using namespace qelm;

namespace {

enum class Start { Audio, Sources, References };

struct Case {
  const char* command;  // caption or component name, as a script would click it
  const char* title;    // the dialog whose folder is checked
  Start start;
  bool answerSource = false;  // the first dialog gets an existing file, so the second one opens
};

}  // namespace

TEST(DialogFolders, TheDefaultAudioFolderServesOnlyTheAudioDialogs) {
  test::SessionRig<test::RecordingDialogs> rig;
  Session& s = rig.session;
  const QString audio = rig.dir.path() + "/Music";
  ASSERT_TRUE(QDir().mkpath(audio));
  s.options.audioFolder = audio;
  const QString song = audio + "/song.wav";
  QFile(song).open(QIODevice::WriteOnly);

  const Case cases[] = {
      {"Button127", "Load Audio File", Start::Audio},
      {"Button133", "Select Source Audio File", Start::Audio},
      {"Button130", "Select Source Audio File", Start::Audio},
      {"Button361", "Save QELM Batch Master List File", Start::Audio},
      {"Audio Tools/Convert Audio File to WAV format", "Select Audio File", Start::Audio},
      {"Audio Tools/Convert WAV to MP3", "Convert to MP3 : Select WAV Audio File", Start::Audio},
      {"Audio Tools/Audio File LUFS Loudness to -14 dB", "Select Audio File", Start::Audio},
      {"Button133", "Select Reference for song.wav", Start::References, true},
      {"Button157", "Select Reference for Multiple Files", Start::References},
      {"Analyzer Suggestion/Load Reference", "Load Reference File", Start::References},
      {"Analyzer Suggestion/Load Source", "Load Source File", Start::Sources},
      {"Button409", "Set User Audio Directory", Start::Sources},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    rig.dialogs.requests.clear();
    if (c.answerSource) rig.dialogs.queue({ScriptedDialogs::AnswerKind::Open, song});
    QString why;
    Control* control = s.model.resolve(c.command, &why);
    ASSERT_NE(control, nullptr) << why.toStdString();
    if (auto* b = dynamic_cast<Button*>(control))
      b->click();
    else
      control->react();
    const FileDialogRequest* asked = nullptr;
    for (const FileDialogRequest& r : rig.dialogs.requests)
      if (r.title == c.title && !asked) asked = &r;
    ASSERT_NE(asked, nullptr) << "no dialog \"" << c.title << "\"";
    const QString expected = c.start == Start::Audio     ? audio
                             : c.start == Start::Sources ? s.folder().sources()
                                                         : s.folder().references();
    EXPECT_EQ(QDir::cleanPath(asked->directory), QDir::cleanPath(expected));
  }
}
