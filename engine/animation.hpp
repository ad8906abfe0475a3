#pragma once
// Animation clips of an object's local transform, played by name in scaled time.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.hpp"

namespace rc {

struct Keyframe {
  float time = 0.0f;
  glm::vec3 position{0.0f};
  glm::vec3 euler{0.0f};  // degrees
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;
  std::vector<Keyframe> keys;  // sorted by time; empty clips only take time
  bool loop = false;
};

class Animator : public Clonable<Animator> {
 public:
  std::vector<AnimationClip> clips;
  std::string play_on_start;
  float speed = 1.0f;

  std::string_view kind() const override { return "Animator"; }
  const Readings& readings() const override;
  // Starts a clip from its beginning; false (and a log line) when there is no such clip.
  bool play(const std::string& clip);
  void stop() { playing_.clear(); }
  bool is_playing() const { return !playing_.empty(); }
  bool is_playing(const std::string& clip) const { return playing_ == clip; }
  // The clip playing now; empty when none is.
  const std::string& playing_clip() const { return playing_; }
  // A clip's length in seconds, 0 for an unknown clip.
  float length(const std::string& clip) const;
  const AnimationClip* find(const std::string& clip) const;

  void on_start() override;
  void update() override;

 private:
  void apply(const AnimationClip& clip, float t);
  std::string playing_;
  float time_ = 0.0f;
};

}  // namespace rc
