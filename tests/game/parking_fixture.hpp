#pragma once
// The parking scene on an engine over an in-memory store with the physics world, stepped at the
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
#include "game/ads/reward_targets.hpp"
#include "game/core/saved_keys.hpp"
#include "game/parking/Cam_Move_Anim.hpp"
#include "game/parking/Gamemanager.hpp"
#include "game/parking/playerScript.hpp"
#include "packages/vehicle/autopilot.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

#include "level_fixture.hpp"

namespace rc::testing {

struct ParkingFixture : LevelFixture {
  explicit ParkingFixture(bool with_ads = false) : LevelFixture(mode_parking, with_ads) {}
  // The class-wide state of this run.
  template <class Block>
  Block& shared() {
    return engine.session().get<Block>();
  }

  // Starts parking level `level` with car `car` and runs the scene's first frame.
  void start(int level, int car = 0) {
    prefs.set_int(key::Parking, level);
    prefs.set_int(key::Cars, car);
    engine.load_scene_now("SampleScene 2");
    frames(1);
  }
  Gamemanager& gm() { return shared<GamemanagerShared>().instance.get(); }
  GameObject& object(const std::string& path) {
    GameObject* o = engine.find(path, true);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  void call(Component& target, const std::string& op, Arg arg = {}) {
    ASSERT_TRUE(engine.call_operation(target, op, arg)) << op;
  }
  // Skips the opening flight and lets the autopilot drive to `target` (a tag or a path);
  // returns the autopilot's status name when it stops or after `limit` seconds.
  std::string drive_to(const std::string& target, double limit = 90.0) {
    GameObject* t = engine.find_with_tag(target);
    if (!t) t = engine.find(target);
    if (!t) return "no target " + target;
    Autopilot* pilot = player().get<Autopilot>();
    if (!pilot) pilot = &player().add<Autopilot>();
    pilot->passable_tags = {"Ground", "star", "lift"};
    pilot->gate_tags = {"midbreaker"};
    pilot->ride_tags = {"lift"};
    pilot->drive_to(*t);
    for (int i = 0; i < static_cast<int>(limit * 60.0) && pilot->status == Autopilot::Status::driving; ++i) frames(1);
    std::string s = Autopilot::status_name(pilot->status);
    if (!pilot->message.empty()) s += ": " + pilot->message;
    return s;
  }
  bool logged(const std::string& text) const { return log.contains(text); }
};

}  // namespace rc::testing
