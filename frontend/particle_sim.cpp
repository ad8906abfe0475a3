/*
 * Simulates particles on the CPU and turns them into billboards. ParticleWorld keeps one emitter
 * per listed system and advances it in small steps; each step ages and moves the existing
 * particles, drops the dead ones and then emits new ones. What an effect looks like is decided
 * once, when a particle is created: it carries its start and end size and colour, and append
 * blends between them by age. collect then sorts the emitters' billboards into additive and
 * blended lists.
 */
#include "frontend/particle_sim.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/common.hpp>

namespace rc {

bool particle_additive(ParticleKind kind) {
  return kind == ParticleKind::fireworks || kind == ParticleKind::fire || kind == ParticleKind::sparks;
}

// A xorshift generator: a state of zero would stay zero for good, which is why the constructor
// replaces a zero seed. The low 24 bits fit a float exactly, and the result can be exactly 1.
float ParticleEmitter::random() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xffffff) / 16777215.0f;
}

// Picking the height evenly and then an angle spreads directions evenly over the sphere, without
// crowding at the poles. The max guards the root against rounding below zero.
glm::vec3 ParticleEmitter::random_dir() {
  const float z = random() * 2.0f - 1.0f;
  const float a = random() * 6.2831853f;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}

// Does nothing once the limit is reached. Gravity is subtracted from the upward speed in step, so
// negative values lift.
void ParticleEmitter::spawn(const EmitterState& s, glm::vec3 at) {
  if (particles_.size() >= limit(s)) return;
  Particle p;
  p.position = at;
  const float sz = s.size;
  switch (s.effect) {
    case ParticleKind::fire:
      // Tongues that rise, narrow and redden; faint each, so overlaps glow rather than burn out.
      p.position += glm::vec3(random() - 0.5f, 0.0f, random() - 0.5f) * sz * 1.2f;
      p.velocity = glm::vec3((random() - 0.5f) * 0.4f, 0.9f + random() * 0.9f, (random() - 0.5f) * 0.4f) * (s.speed * 0.5f);
      p.life = 0.6f + random() * 0.5f;
      p.size0 = sz * (0.7f + random() * 0.4f);
      p.size1 = sz * 0.15f;
      p.color0 = glm::vec4(1.0f, 0.62f + random() * 0.2f, 0.2f, 0.45f);
      p.color1 = glm::vec4(0.85f, 0.12f, 0.03f, 0.0f);
      p.gravity = -2.5f;  // hot air rises
      p.drag = 0.8f;
      break;
    case ParticleKind::smoke:
      p.position += glm::vec3(random() - 0.5f, 0.0f, random() - 0.5f) * sz;
      p.velocity = glm::vec3((random() - 0.5f) * 0.5f, 0.7f + random() * 0.5f, (random() - 0.5f) * 0.5f) * (s.speed * 0.4f);
      p.life = 2.2f + random() * 1.5f;
      p.size0 = sz * 0.7f;
      p.size1 = sz * (2.4f + random());
      {
        // One random grey serves both ends, so a puff lightens by 0.2 over its life without
        // changing its tint much.
        const float g = 0.35f + random() * 0.25f;
        p.color0 = glm::vec4(g, g, g * 1.05f, 0.55f);
        p.color1 = glm::vec4(g + 0.2f, g + 0.2f, g + 0.22f, 0.0f);
      }
      // With this lift and drag, the rise settles towards 0.3 / 0.6 = 0.5 units per second,
      // whatever speed the puff started with.
      p.drag = 0.6f;
      p.gravity = -0.3f;
      break;
    case ParticleKind::water_jet: {
      // Against a forward of unit length, 0.06 tilts the jet by at most about 3.4 degrees. Forward
      // must not be zero, since the sum is normalized.
      const glm::vec3 spread = random_dir() * 0.06f;
      p.velocity = glm::normalize(s.forward + spread) * (s.speed * (0.92f + random() * 0.16f));
      p.life = 1.1f + random() * 0.5f;
      p.size0 = sz * 0.35f;
      p.size1 = sz * 1.3f;
      p.color0 = glm::vec4(0.75f, 0.88f, 1.0f, 0.75f);
      p.color1 = glm::vec4(0.9f, 0.95f, 1.0f, 0.0f);
      p.gravity = 9.81f;
      p.drag = 0.2f;
      break;
    }
    case ParticleKind::sparks:
      // The sum is not normalized, so sparks going up are also faster: a length of 1.6 straight up
      // against 0.4 straight down.
      p.velocity = (random_dir() + glm::vec3(0.0f, 0.6f, 0.0f)) * (s.speed * (0.5f + random()));
      p.life = 0.35f + random() * 0.4f;
      p.size0 = sz * 0.18f;
      p.size1 = sz * 0.05f;
      p.color0 = glm::vec4(1.0f, 0.9f, 0.5f, 1.0f);
      p.color1 = glm::vec4(1.0f, 0.4f, 0.1f, 0.0f);
      p.gravity = 9.81f;
      p.drag = 0.5f;
      break;
    case ParticleKind::dust:
      p.position += glm::vec3(random() - 0.5f, 0.0f, random() - 0.5f) * sz;
      p.velocity = glm::vec3((random() - 0.5f) * 2.0f, 0.2f + random() * 0.5f, (random() - 0.5f) * 2.0f) * (s.speed * 0.3f);
      p.life = 1.0f + random() * 0.8f;
      p.size0 = sz * 0.5f;
      p.size1 = sz * 1.8f;
      p.color0 = glm::vec4(0.72f, 0.62f, 0.48f, 0.5f);
      p.color1 = glm::vec4(0.8f, 0.72f, 0.6f, 0.0f);
      // Strong drag stops the sideways puff quickly, leaving a slow sinking towards 0.5 / 1.5,
      // about 0.33 units per second.
      p.drag = 1.5f;
      p.gravity = 0.5f;
      break;
    case ParticleKind::fireworks:
      break;  // bursts only
  }
  // The tint scales alpha too; the end colours above have alpha 0, so particles still fade out
  // completely.
  p.color0 *= s.color;
  p.color1 *= s.color;
  particles_.push_back(p);
}

void ParticleEmitter::burst(const EmitterState& s, glm::vec3 at) {
  // A shell of sparks in one bright colour, fading to a darker one as they fall.
  static const glm::vec3 hues[] = {{1.0f, 0.3f, 0.3f}, {0.3f, 0.8f, 1.0f}, {1.0f, 0.85f, 0.3f},
                                   {0.5f, 1.0f, 0.4f}, {1.0f, 0.4f, 0.9f}, {1.0f, 0.6f, 0.2f}};
  // 5.99 rather than 6 keeps the index at 5 or below when random returns exactly 1.
  const glm::vec3 hue = hues[static_cast<int>(random() * 5.99f)];
  const int count = 80;
  // The limit is checked for each spark, so a nearly full emitter gives a thinner shell: with 950
  // of 1000 alive, only 50 are added.
  for (int i = 0; i < count && particles_.size() < limit(s); ++i) {
    Particle p;
    p.position = at;
    // Speeds within 30 percent of each other keep the sparks together as a hollow shell.
    p.velocity = random_dir() * (s.speed * (1.0f + random() * 0.3f));
    p.life = 1.1f + random() * 0.6f;
    p.size0 = s.size * 0.55f;
    p.size1 = s.size * 0.2f;
    p.color0 = glm::vec4(glm::mix(hue, glm::vec3(1.0f), 0.2f), 1.0f) * s.color;
    p.color1 = glm::vec4(hue * 0.8f, 0.0f) * s.color;
    p.gravity = 3.0f;
    p.drag = 1.2f;
    particles_.push_back(p);
  }
}

void ParticleEmitter::step(const EmitterState& s, float dt) {
  if (dt <= 0.0f) return;
  dt = std::min(dt, 0.1f);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= p.gravity * dt;
    // The floor at zero stops a large drag times dt from reversing the motion.
    p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (!s.emitting) {
    // Drops the leftover fraction, so it does not carry over to the next time emission starts.
    // Particles already alive live out their time.
    accumulator_ = 0.0f;
    return;
  }
  if (s.effect == ParticleKind::fireworks) {
    // rate is shells per ten seconds here: a sky full of bursts at the default 40.
    burst_timer_ -= dt;
    if (burst_timer_ <= 0.0f) {
      // Low enough to burst inside a chase camera's view of the car that earned them.
      const float height = 4.5f + random() * 4.0f;
      burst(s, s.position + glm::vec3((random() - 0.5f) * 8.0f, height, (random() - 0.5f) * 8.0f));
      // At rate 40 the base gap is 0.25 s, varied to between 0.15 and 0.35 s. The inner max avoids
      // dividing by zero, and the outer one limits very high rates.
      burst_timer_ = std::max(0.15f, 10.0f / std::max(s.rate, 1.0f)) * (0.6f + random() * 0.8f);
    }
    return;
  }
  // The fraction carries over between steps: at rate 40 and 1/30 s each step adds 1.33, so one
  // particle appears and 0.33 waits. Spawns refused at the limit are still used up, so no backlog
  // builds.
  accumulator_ += dt * std::max(0.0f, s.rate);
  while (accumulator_ >= 1.0f) {
    accumulator_ -= 1.0f;
    spawn(s, s.position);
  }
}

// Adds to out without clearing it, so several emitters can share one list.
void ParticleEmitter::append(std::vector<Billboard>& out) const {
  for (const Particle& p : particles_) {
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    Billboard b;
    b.position = p.position;
    b.size = glm::mix(p.size0, p.size1, t);
    b.color = glm::mix(p.color0, p.color1, t);
    // Fade in over the first tenth so new particles do not pop.
    b.color.a *= std::min(1.0f, t * 10.0f + 0.2f);
    out.push_back(b);
  }
}

// The systems must be alive during the call. With dt 0 nothing is stepped, but listed emitters are
// still marked as seen and keep their particles.
void ParticleWorld::update(const std::vector<Live>& live, float dt) {
  ++frame_;
  for (const Live& l : live) {
    auto it = emitters_.find(l.system);
    // An expired watch means that a new component sits at the address of a dead one. That, or a
    // changed effect, starts a fresh emitter and drops the old particles.
    if (it == emitters_.end() || it->second.watch.expired() || it->second.kind != l.state.effect) {
      // Multiplying by a large odd number sets neighbouring seeds far apart, so emitters made one
      // after another do not look alike.
      Entry e{life_of(*l.system), l.state.effect, ParticleEmitter(next_seed_++ * 2654435761u), frame_};
      it = emitters_.insert_or_assign(l.system, std::move(e)).first;
    }
    it->second.seen = frame_;
    // Long gaps (a headless run renders only for its screenshots) are caught up in small steps.
    for (float left = std::min(dt, 3.0f); left > 0.0f; left -= 1.0f / 30.0f) it->second.emitter.step(l.state, std::min(left, 1.0f / 30.0f));
  }
  // A system left out of one update loses its particles and starts empty when it is listed again.
  std::erase_if(emitters_, [this](const auto& kv) { return kv.second.seen != frame_ || kv.second.watch.expired(); });
}

void ParticleWorld::collect(std::vector<Billboard>& additive, std::vector<Billboard>& blended) const {
  for (const auto& [system, entry] : emitters_) entry.emitter.append(particle_additive(entry.kind) ? additive : blended);
}

}  // namespace rc
