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

#include "level_fixture.hpp"

namespace rc::testing {

struct MissionFixture : LevelFixture {
  explicit MissionFixture(bool with_ads = false) : LevelFixture(mode_missions, with_ads) {}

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
