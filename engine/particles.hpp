#pragma once
// Particle systems as state: what kind, whether it emits. The frontend simulates and draws the
// particles themselves as billboards; gameplay never depends on single particles.
#include <glm/vec4.hpp>

#include "engine/component.hpp"

namespace rc {

enum class ParticleKind { fireworks, fire, water_jet, smoke, sparks, dust };

class ParticleSystem : public Clonable<ParticleSystem> {
 public:
  ParticleKind effect = ParticleKind::smoke;
  bool emitting = false;
  bool play_on_awake = false;
  float rate = 40.0f;        // particles per second
  float size = 0.5f;         // metres
  float speed = 4.0f;        // metres per second at birth
  glm::vec4 color{1.0f};
  float duration = 0.0f;     // 0 keeps emitting until stopped
  int max_particles = 1000;  // alive at once; never below 0

  std::string_view kind() const override { return "ParticleSystem"; }
  const Readings& readings() const override;
  void play();
  void stop() { emitting = false; }
  bool is_playing() const { return emitting; }
  double started_at() const { return started_at_; }

  void on_enable() override {
    if (play_on_awake) play();
  }
  void update() override;

 private:
  double started_at_ = 0.0;
};

}  // namespace rc
