#include "engine/particles.hpp"

#include "engine/engine.hpp"

namespace rc {

void ParticleSystem::play() {
  emitting = true;
  started_at_ = engine().time().time();
}

void ParticleSystem::update() {
  if (emitting && duration > 0.0f && engine().time().time() - started_at_ >= duration) emitting = false;
}

}  // namespace rc
