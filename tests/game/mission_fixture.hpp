#pragma once
// The mission scene on an engine over an in-memory store with the physics world, stepped at the
// headless frame time. With `with_ads` the ad manager and its networks are there too (online),
// as after the splash.
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "adnet/ad_networks.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/ads_content.hpp"
#include "game/core/saved_keys.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/mission_shared.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc::testing {

struct MissionFixture {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs, Clock(DateTime{Date{2026, 3, 10}, 10, 0, 0})};

  explicit MissionFixture(bool with_ads = false) {
    log.set_quiet(true);
    PhysicsWorld::of(engine);
    register_scenes(engine);
    if (with_ads) {
      engine.app().set_reachability(Reachability::via_local_area);
      create_ads_manager(engine);
      frames(40);  // the networks start and the first ads load
    }
    prefs.set_int(key::Mode, mode_missions);
  }
  ~MissionFixture() {
    if (::testing::Test::HasFailure())
      for (const std::string& line : log.lines()) std::cerr << "  log: " << line << "\n";
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0f / 60.0f);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

  // Starts mission level `level` with car `car` and runs the scene's first frame.
  void start(int level, int car = 0) {
    prefs.set_int(key::Level, level);
    prefs.set_int(key::Cars, car);
    engine.load_scene_now("SampleScene 1");
    frames(1);
  }
  // Starts the level and dismisses its instructions, with the engine running.
  void drive(int level, int car = 0) {
    start(level, car);
    call(gm(), "Instruction_Next");
    player().need<VehicleController>().engine_running = true;
  }
  GameManager& gm() { return shared().Instance.get(); }
  GameManagerShared& shared() { return engine.session().get<GameManagerShared>(); }
  GameObject& player() {
    GameObject* p = engine.find_with_tag("Player");
    if (!p) throw std::runtime_error("no active player car");
    return *p;
  }
  GameObject& object(const std::string& path) {
    GameObject* o = engine.find(path, true);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  GameObject& level_object(int level, const std::string& path) {
    return object("Levels/Level " + std::to_string(level) + "/" + path);
  }
  // Puts the player car on an object, at rest, as the script runner's warp does.
  void warp_to(const GameObject& place) {
    player().need<Rigidbody>().teleport(place.position() + glm::vec3(0.0f, 0.05f, 0.0f), place.rotation());
  }
  void call(Component& target, const std::string& op, Arg arg = {}) {
    ASSERT_TRUE(engine.call_operation(target, op, arg)) << op;
  }
  bool logged(const std::string& text) const { return log.contains(text); }
};

}  // namespace rc::testing
