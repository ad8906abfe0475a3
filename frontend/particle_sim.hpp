#pragma once
// The particles themselves: the engine only says which effect emits where; each system's
// particles are simulated here in scaled time (a paused game freezes its fire) and drawn as
// camera-facing billboards.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/particles.hpp"
#include "engine/ref.hpp"

namespace rc {

struct Billboard {
  glm::vec3 position{0.0f};
  float size = 0.5f;  // half width, metres
  glm::vec4 color{1.0f};  // premultiplied by the renderer
};

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float life = 1.0f;
  float size0 = 0.5f, size1 = 0.5f;
  glm::vec4 color0{1.0f}, color1{1.0f};
  float drag = 0.0f;
  float gravity = 0.0f;
};

// What one system's emitter sees each frame.
struct EmitterState {
  ParticleKind effect = ParticleKind::smoke;
  bool emitting = false;
  float rate = 40.0f;
  float size = 0.5f;
  float speed = 4.0f;
  glm::vec4 color{1.0f};
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  int max_particles = 1000;  // the system's own limit, under the emitter's
};

// Glowing effects add light; the rest cover what is behind them.
bool particle_additive(ParticleKind kind);

class ParticleEmitter {
 public:
  static constexpr std::size_t max_particles = 1500;

  explicit ParticleEmitter(std::uint32_t seed = 1) : rng_(seed ? seed : 1) {}
  void step(const EmitterState& state, float dt);
  const std::vector<Particle>& particles() const { return particles_; }
  void append(std::vector<Billboard>& out) const;

 private:
  static std::size_t limit(const EmitterState& s) {
    return std::min(max_particles, static_cast<std::size_t>(std::max(0, s.max_particles)));
  }
  float random();  // 0..1
  glm::vec3 random_dir();
  void spawn(const EmitterState& s, glm::vec3 at);
  void burst(const EmitterState& s, glm::vec3 at);

  std::vector<Particle> particles_;
  float accumulator_ = 0.0f;
  float burst_timer_ = 0.0f;
  std::uint32_t rng_;
};

// Every live system's emitter, by component; emitters of systems gone or hidden are dropped.
class ParticleWorld {
 public:
  struct Live {
    const ParticleSystem* system;
    EmitterState state;
  };
  // dt: scaled seconds since the last update; gaps up to 3 s are simulated in steps.
  void update(const std::vector<Live>& live, float dt);
  void collect(std::vector<Billboard>& additive, std::vector<Billboard>& blended) const;
  std::size_t emitter_count() const { return emitters_.size(); }

 private:
  struct Entry {
    LifeWatch watch;
    ParticleKind kind;
    ParticleEmitter emitter;
    std::uint64_t seen = 0;
  };
  std::unordered_map<const ParticleSystem*, Entry> emitters_;
  std::uint64_t frame_ = 0;
  std::uint32_t next_seed_ = 1;
};

}  // namespace rc
