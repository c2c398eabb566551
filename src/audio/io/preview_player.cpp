/*
 * Plays local files through one Qt player, created on the first play() that finds a device and
 * reused after that.
 */
#include "audio/io/preview_player.h"

#include "core/audio_devices.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace qelm {

PreviewPlayer::PreviewPlayer(AudioDevices& devices) : devices_(devices) {}

// Defined here because the unique_ptr members need the complete Qt types to delete them.
PreviewPlayer::~PreviewPlayer() = default;

bool PreviewPlayer::play(const QString& path) {
  if (devices_.count() == 0) return false;
  if (!player_) {
    output_ = std::make_unique<QAudioOutput>();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setAudioOutput(output_.get());
  }
  player_->stop();
  player_->setSource(QUrl::fromLocalFile(path));
  player_->play();
  return true;
}

void PreviewPlayer::stop() {
  if (player_) player_->stop();
}

}  // namespace qelm
