/*
 * Times a particle system's emission: play records the engine time, and update clears emitting
 * once duration seconds have passed, unless duration is 0 or less.
 */
#include "engine/particles.hpp"

#include "engine/engine.hpp"

namespace rc {

void ParticleSystem::play() {
  emitting = true;
  started_at_ = engine().time().time();
}

void ParticleSystem::update() {
  // Only play renews started_at_; setting emitting directly keeps the old start.
  if (emitting && duration > 0.0f && engine().time().time() - started_at_ >= duration) emitting = false;
}

const Readings& ParticleSystem::readings() const {
  static const Readings table = readings_with_enabled({
      reading<ParticleSystem>("max_particles", [](const ParticleSystem& p) { return p.max_particles; }),
      reading<ParticleSystem>("emitting", [](const ParticleSystem& p) { return p.emitting; }),
  });
  return table;
}

}  // namespace rc
