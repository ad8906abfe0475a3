#pragma once
// A level scene's test rig: an engine over an in-memory store with the physics world and every
// scene registered, stepped at the headless frame time, in one mode. With `with_ads` the ad
// manager and its networks are there too (online), as after the splash. A failing test prints
// the engine's log.
#include <iostream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "adnet/ad_networks.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs.hpp"
#include "game/ads/ads_content.hpp"
#include "game/core/saved_keys.hpp"

namespace rc::testing {

struct LevelFixture {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs, Clock(DateTime{Date{2026, 3, 10}, 10, 0, 0})};

  LevelFixture(int mode, bool with_ads) {
    log.set_quiet(true);
    PhysicsWorld::of(engine);
    register_scenes(engine);
    if (with_ads) {
      engine.app().set_reachability(Reachability::via_local_area);
      create_ads_manager(engine);
      frames(40);  // the networks start and the first ads load
    }
    prefs.set_int(key::Mode, mode);
  }
  LevelFixture(const LevelFixture&) = delete;
  LevelFixture& operator=(const LevelFixture&) = delete;
  ~LevelFixture() {
    if (::testing::Test::HasFailure())
      for (const std::string& line : log.lines()) std::cerr << "  log: " << line << "\n";
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0f / 60.0f);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  GameObject& player() {
    GameObject* p = engine.find_with_tag("Player");
    if (!p) throw std::runtime_error("no active player car");
    return *p;
  }
};

}  // namespace rc::testing
