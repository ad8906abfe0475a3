// Particle simulation, the device mapping and window fitting: the frontend's parts that need no window.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "frontend/fullscreen.hpp"
#include "frontend/input_map.hpp"
#include "frontend/particle_sim.hpp"

namespace rc {
namespace {

// Sets just what the tests need to start emission; the other fields keep their defaults until a
// test changes them.
EmitterState emitting(ParticleKind kind, float rate = 40.0f) {
  EmitterState s;
  s.effect = kind;
  s.emitting = true;
  s.rate = rate;
  return s;
}

// Advances in steps of a sixtieth of a second, as the game would. Half a second is about 30 steps,
// give or take one for rounding in the running sum.
void run(ParticleEmitter& e, const EmitterState& s, float seconds) {
  for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) e.step(s, 1.0f / 60.0f);
}

TEST(Particles, EmitAtTheirRateAndDieOutWhenStopped) {
  for (ParticleKind kind : {ParticleKind::fire, ParticleKind::smoke, ParticleKind::water_jet, ParticleKind::sparks, ParticleKind::dust}) {
    SCOPED_TRACE(static_cast<int>(kind));
    ParticleEmitter e;
    EmitterState s = emitting(kind, 60.0f);
    run(e, s, 0.5f);
    // 60 per second for half a second makes 30. The margin takes up the rounding of the steps and
    // of the fractions of a particle carried between them.
    EXPECT_NEAR(static_cast<float>(e.particles().size()), 30.0f, 4.0f);  // none has died yet
    s.emitting = false;
    // Six seconds without emission outlasts the lifetime of each kind in the list, so nothing may
    // be left.
    run(e, s, 6.0f);
    EXPECT_TRUE(e.particles().empty());
  }
}

TEST(Particles, FireRisesWaterFallsAlongItsJet) {
  ParticleEmitter fire, water;
  EmitterState f = emitting(ParticleKind::fire);
  EmitterState w = emitting(ParticleKind::water_jet);
  w.forward = glm::normalize(glm::vec3(1.0f, 0.3f, 0.0f));
  w.speed = 12.0f;
  run(fire, f, 0.4f);
  run(water, w, 1.0f);
  for (const Particle& p : fire.particles()) EXPECT_GE(p.position.y, -0.01f);
  // Both start at the emitter's own position, so a jet that made no particles at all fails the two
  // checks below.
  float reach = 0.0f, lowest = 0.0f;
  for (const Particle& p : water.particles()) {
    reach = std::max(reach, p.position.x);
    lowest = std::min(lowest, p.position.y);
  }
  EXPECT_GT(reach, 5.0f);   // carried along the nozzle's direction
  EXPECT_LT(lowest, -0.5f);  // and falling under gravity
}

TEST(Particles, FreezeWithTheGameAndStayBounded) {
  ParticleEmitter e;
  const EmitterState s = emitting(ParticleKind::smoke);
  run(e, s, 1.0f);
  // This is a copy, not a reference. Otherwise the comparison below would hold the list against
  // itself.
  const auto before = e.particles();
  for (int i = 0; i < 60; ++i) e.step(s, 0.0f);  // time scale 0
  // The sizes must match before the loop, which uses the same index for both lists.
  ASSERT_EQ(e.particles().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(e.particles()[i].position, before[i].position);

  ParticleEmitter flood;
  // Asks for about half a million particles in half a second, far more than may be kept.
  run(flood, emitting(ParticleKind::sparks, 1e6f), 0.5f);
  EXPECT_LE(flood.particles().size(), ParticleEmitter::max_particles);
  EmitterState capped = emitting(ParticleKind::sparks, 1e6f);
  capped.max_particles = 250;  // a system's own limit holds under the emitter's
  ParticleEmitter small;
  run(small, capped, 0.5f);
  // Exactly 250, not just at most: at this rate each particle that dies is replaced within the
  // same step.
  EXPECT_EQ(small.particles().size(), 250u);
}

TEST(Particles, FireworksBurstHighInSeveralColours) {
  ParticleEmitter e;
  run(e, emitting(ParticleKind::fireworks), 3.0f);
  ASSERT_FALSE(e.particles().empty());
  std::set<int> hues;
  float mean_height = 0.0f;
  for (const Particle& p : e.particles()) {
    mean_height += p.position.y / static_cast<float>(e.particles().size());
    // Packs a coarse colour into one number, so that slight shades count as the same hue. Each
    // channel is cut to a digit from 0 to 4: (1.0, 0.5, 0.1) becomes 420.
    hues.insert(static_cast<int>(p.color0.r * 4) * 100 + static_cast<int>(p.color0.g * 4) * 10 + static_cast<int>(p.color0.b * 4));
  }
  EXPECT_GT(mean_height, 3.0f);  // shells burst well above the emitter
  EXPECT_GE(hues.size(), 2u);
}

TEST(Particles, WorldDropsSystemsThatAreGone) {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine(log, prefs);
  GameObject& a = engine.create("A");
  GameObject& b = engine.create("B");
  ParticleSystem& pa = a.add<ParticleSystem>();
  ParticleSystem& pb = b.add<ParticleSystem>();
  ParticleWorld world;
  // The list names all live systems, each identified by its component's address. An emitter is
  // made for an address not seen before, and one whose address is missing from the list is
  // dropped.
  world.update({{&pa, emitting(ParticleKind::fire)}, {&pb, emitting(ParticleKind::smoke)}}, 0.5f);
  EXPECT_EQ(world.emitter_count(), 2u);
  std::vector<Billboard> add, blend;
  // Sorts the particles into two lists by how they are drawn: one adds light to the picture, the
  // other blends over it.
  world.collect(add, blend);
  EXPECT_FALSE(add.empty());   // fire glows
  EXPECT_FALSE(blend.empty());  // smoke covers
  // Half a second in one update is as many particles as thirty frames of it.
  ParticleEmitter frames;
  // The reference for the single long update: thirty small steps at 40 per second emit about 20
  // particles.
  run(frames, emitting(ParticleKind::fire), 0.5f);
  ParticleWorld once;
  once.update({{&pa, emitting(ParticleKind::fire)}}, 0.5f);
  std::vector<Billboard> a2, b2;
  once.collect(a2, b2);
  EXPECT_NEAR(static_cast<float>(a2.size()), static_cast<float>(frames.particles().size()), 3.0f);
  // B was hidden or destroyed: it is no longer in the live list.
  world.update({{&pa, emitting(ParticleKind::fire)}}, 0.1f);
  EXPECT_EQ(world.emitter_count(), 1u);
}

TEST(InputMap, KeysAndButtonsDrive) {
  const std::pair<SDL_Scancode, Action> keys[] = {
      {SDL_SCANCODE_UP, Action::accelerate}, {SDL_SCANCODE_W, Action::accelerate}, {SDL_SCANCODE_DOWN, Action::brake},
      {SDL_SCANCODE_S, Action::brake},       {SDL_SCANCODE_LEFT, Action::left},     {SDL_SCANCODE_A, Action::left},
      {SDL_SCANCODE_RIGHT, Action::right},   {SDL_SCANCODE_D, Action::right},       {SDL_SCANCODE_SPACE, Action::handbrake},
      {SDL_SCANCODE_H, Action::horn},        {SDL_SCANCODE_ESCAPE, Action::pause},  {SDL_SCANCODE_C, Action::camera},
  };
  // The lookup returns an optional, and an empty one never equals an action, so an unmapped key
  // fails here without being read.
  for (const auto& [key, action] : keys) EXPECT_EQ(action_for_key(key), action) << static_cast<int>(key);
  EXPECT_FALSE(action_for_key(SDL_SCANCODE_F12).has_value());
  EXPECT_EQ(action_for_button(SDL_CONTROLLER_BUTTON_START), Action::pause);
  EXPECT_EQ(action_for_button(SDL_CONTROLLER_BUTTON_A), Action::handbrake);
}

TEST(InputMap, CanvasFollowsTheWindowAndSurvivesEmptyOnes) {
  EXPECT_FLOAT_EQ(canvas_width_for(1280, 720, 0.0f), 1280.0f);
  EXPECT_FLOAT_EQ(canvas_width_for(1920, 1080, 0.0f), 1280.0f);
  // The canvas stays 720 units high and only its width follows the window's shape: 720 * 720 / 720
  // = 720, and 1920 by 1080 gives 720 * 1920 / 1080 = 1280.
  EXPECT_FLOAT_EQ(canvas_width_for(720, 720, 0.0f), 720.0f);
  // When a side is zero or negative, as it may be for a minimised window, the third argument is
  // returned unchanged instead of dividing by zero.
  EXPECT_FLOAT_EQ(canvas_width_for(0, 720, 999.0f), 999.0f);
  EXPECT_FLOAT_EQ(canvas_width_for(1280, 0, 999.0f), 999.0f);
  EXPECT_FLOAT_EQ(canvas_width_for(-5, -5, 999.0f), 999.0f);
  // Each axis is scaled by itself: 960 / 1920 * 1280 = 640 and 540 / 1080 * 720 = 360.
  const glm::vec2 c = window_to_canvas({960.0f, 540.0f}, 1920, 1080, 1280.0f);
  EXPECT_FLOAT_EQ(c.x, 640.0f);
  EXPECT_FLOAT_EQ(c.y, 360.0f);
  EXPECT_EQ(window_to_canvas({5.0f, 5.0f}, 0, 0, 1280.0f), glm::vec2(0.0f));
  EXPECT_FLOAT_EQ(apply_dead_zone(0.1f, 0.15f), 0.0f);
  EXPECT_FLOAT_EQ(apply_dead_zone(-1.0f, 0.15f), -1.0f);
  // Past the dead zone the rest of the range is stretched to start at 0, so the stick doesn't
  // jump: (0.575 - 0.15) / (1 - 0.15) = 0.5.
  EXPECT_NEAR(apply_dead_zone(0.575f, 0.15f), 0.5f, 1e-5f);
}

TEST(WindowFit, ShrinksToTheScreenKeepingItsShape) {
  struct Case {
    int w, h, max_w, max_h, want_w, want_h;
  };
  const Case cases[] = {
      {1280, 720, 640, 480, 640, 360},     // a small screen: width bound
      {1280, 720, 1920, 1080, 1280, 720},  // fits: untouched
      {1280, 720, 1280, 720, 1280, 720},   // exactly
      {1280, 720, 2560, 600, 1066, 600},   // a short, wide screen: height bound
      {1280, 720, 0, 0, 1280, 720},        // no bounds known: untouched
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    // Changes w and h in place, using the smaller of the two ratios and never enlarging. For 2560
    // by 600 the height decides: 600 / 720 * 1280 = 1066.67, cut down to 1066.
    fit_window(w, h, c.max_w, c.max_h);
    EXPECT_EQ(w, c.want_w) << c.max_w << "x" << c.max_h;
    EXPECT_EQ(h, c.want_h) << c.max_w << "x" << c.max_h;
  }
}

}  // namespace
}  // namespace rc
