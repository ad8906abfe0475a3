#pragma once
// The audio model: sources with clips, volumes and one-shots, and the master volume. The
// frontend's mixer turns it into sound; headless runs keep the same state without a device.
#include <string>
#include <vector>

#include "engine/component.hpp"

namespace rc {

// Clips are synthesized by the frontend from their name ("engine", "horn", "siren", "crash",
// "coin", "fireworks", "click", "music", ...); length is what the game may rely on.
struct AudioClip {
  std::string name;
  float length = 1.0f;
  bool empty() const { return name.empty(); }
};

struct AudioVoiceStart {
  AudioClip clip;
  float volume = 1.0f;
  const void* source = nullptr;
};

class AudioModel {
 public:
  float master_volume() const { return master_volume_; }
  void set_master_volume(float v) { master_volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
  // One-shots started this frame; the mixer takes them, the engine clears them each frame.
  std::vector<AudioVoiceStart>& one_shots() { return one_shots_; }

 private:
  float master_volume_ = 1.0f;
  std::vector<AudioVoiceStart> one_shots_;
};

class AudioSource : public Clonable<AudioSource> {
 public:
  AudioClip clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool mute = false;
  bool loop = false;
  bool play_on_awake = false;
  bool spatial = false;

  std::string_view kind() const override { return "AudioSource"; }
  const Readings& readings() const override;
  void play();
  void stop();
  void pause() { paused_ = true; }
  void unpause() { paused_ = false; }
  void play_one_shot(const AudioClip& one_shot, float volume_scale = 1.0f);
  bool is_playing() const { return playing_ && !paused_; }
  // Seconds into the clip, for the mixer.
  double play_position() const;

  void on_enable() override;
  void on_disable() override { playing_ = false; }
  void update() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  double started_at_ = 0.0;
};

}  // namespace rc
