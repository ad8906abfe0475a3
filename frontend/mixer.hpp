#pragma once
// Mixes the engine's playing sources and one-shots into stereo. The main thread tells it each
// frame what should sound (sync); the audio device's thread pulls samples (mix). No SDL here,
// so tests can listen to exactly what a device would play.
#include <mutex>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "frontend/snapshot.hpp"
#include "frontend/synth.hpp"

namespace rc {

struct VoiceRequest {
  const void* key = nullptr;  // the source; one-shots have none
  std::string clip;
  float volume = 1.0f;  // everything applied: source volume, mute, master, distance
  float pitch = 1.0f;
  float pan = 0.0f;  // -1 left .. 1 right
  bool loop = false;
  double position = 0.0;  // seconds into the clip, as the source reports it
};

struct Listener {
  glm::vec3 position{0.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
};

// What the playing sources ask of the mixer this frame: each source's volume times its mute
// times the master volume, and for spatial sources a fall-off with distance and a side.
std::vector<VoiceRequest> source_requests(const std::vector<AudioItem>& sources, float master_volume, const Listener* listener);

class Mixer {
 public:
  static constexpr std::size_t max_voices = 48;

  explicit Mixer(const ClipBank& bank) : bank_(&bank) {}

  // Sources not listed any more fade out; a source whose position went back (played again)
  // restarts; one-shots start now.
  void sync(const std::vector<VoiceRequest>& sources, const std::vector<VoiceRequest>& one_shots);
  // Interleaved stereo float samples.
  void mix(float* out, int frames);
  std::size_t voice_count() const;

 private:
  struct Voice {
    const std::vector<float>* samples;
    const void* key;
    std::string clip;
    double pos;  // in samples
    float volume, target, pitch, pan;
    bool loop;
    bool stopping;
    double reported;
  };
  const ClipBank* bank_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
};

}  // namespace rc
