/*
 * Keeps playback state for a source as flags and a start time read from the unscaled clock, so the
 * position is computed on demand and no counter advances. play_one_shot bypasses that state and
 * queues an entry in the engine's shared list, which the engine empties early in each frame.
 */
#include "engine/audio.hpp"

#include "engine/engine.hpp"

namespace rc {

void AudioSource::play() {
  playing_ = true;
  paused_ = false;
  started_at_ = engine().time().unscaled_time();
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
}

void AudioSource::play_one_shot(const AudioClip& one_shot, float volume_scale) {
  if (one_shot.empty() || !live()) return;
  // A muted source still queues its one-shot, at volume zero.
  engine().audio().one_shots().push_back({one_shot, volume * volume_scale * (mute ? 0.0f : 1.0f), this});
}

double AudioSource::play_position() const {
  return playing_ ? engine().time().unscaled_time() - started_at_ : 0.0;
}

void AudioSource::on_enable() {
  if (play_on_awake && !clip.empty()) play();
}

void AudioSource::update() {
  // Sound runs in real time, whatever the time scale, as players expect of a paused game's music.
  if (playing_ && !loop && play_position() >= clip.length) playing_ = false;
}

const Readings& AudioSource::readings() const {
  static const Readings table = readings_with_enabled({
      reading<AudioSource>("volume", [](const AudioSource& a) { return a.volume; }),
      reading<AudioSource>("playing", [](const AudioSource& a) { return a.is_playing(); }),
  });
  return table;
}

}  // namespace rc
