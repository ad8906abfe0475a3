#pragma once
// The game's sounds, synthesized at start-up: no sound files ship with the game. Clip names
// from content are matched loosely ("bg_music" plays the music, "police_siren" the siren).
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

constexpr int audio_rate = 48000;

// The synthesized clip a content name stands for ("music", "engine", ...), "" for none.
std::string canonical_clip(std::string_view name);

// Mono samples in -1..1 for a canonical name; empty for an unknown one. Looping clips
// ("engine", "siren", "music", "skid", "water", "fire") join seamlessly end to start.
std::vector<float> synthesize_clip(std::string_view canonical, int rate = audio_rate);
bool clip_loops_seamlessly(std::string_view canonical);

// Every clip, made once.
class ClipBank {
 public:
  explicit ClipBank(int rate = audio_rate);
  // Samples for a content name, or nullptr when it names nothing we can play.
  const std::vector<float>* find(std::string_view name) const;
  int rate() const { return rate_; }
  static const std::vector<std::string>& names();

 private:
  int rate_;
  std::map<std::string, std::vector<float>, std::less<>> clips_;
};

}  // namespace rc
