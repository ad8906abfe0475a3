// "SampleScene 2", a stand-in until the parking levels land: it says which level it was asked
// for and offers the way home, so the menu's chain can be walked end to end.
#include "content/menu_ui.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {

namespace {

class ParkingStandIn : public Script<ParkingStandIn> {
 public:
  int level = 0;
  static TypeInfo reflect() {
    // The parking manager's names, so scripts walking the chain outlive this stand-in.
    return TypeBuilder<ParkingStandIn>("Gamemanager")
        .field("level", &ParkingStandIn::level)
        .op("clickHome", &ParkingStandIn::clickHome);
  }
  void on_start() override {
    engine().time().set_scale(1.0f);
    level = engine().prefs().get_int(key::Parking);
    log().info("parking scene started: level " + std::to_string(level));
  }
  void clickHome() {
    engine().time().set_scale(1.0f);
    engine().scenes().load("MainMenu");
  }
};

}  // namespace

void build_parking_scene(Engine& engine) {
  GameObject& cam = engine.create("Main Camera");
  cam.local_position = {0.0f, 12.0f, -12.0f};
  cam.look_at({0.0f, 0.0f, 0.0f});
  cam.add<Camera>();
  GameObject& sun = engine.create("Sun");
  sun.set_euler({50.0f, -30.0f, 0.0f});
  sun.add<Light>();
  GameObject& lot = engine.create("Ground");
  lot.tag = "Ground";
  lot.add<MeshRenderer>(MeshDesc{MeshKind::plane, {60.0f, 0.0f, 60.0f}},
                        Material{{0.35f, 0.36f, 0.38f, 1.0f}, TextureKind::parking_bay, {6.0f, 6.0f}});

  GameObject& manager = engine.create("GameManager");
  ParkingStandIn& stand_in = manager.add<ParkingStandIn>();
  GameObject& canvas = ui_canvas(engine, "Canvas", 0);
  ui_text(engine, canvas, "Title", "Parking", at({0.5f, 0.0f}, {0.0f, 40.0f}, {600.0f, 60.0f}), 48.0f, palette::text,
          TextAlign::center, true);
  ui_button(engine, canvas, "Home", "HOME", at({0.0f, 0.0f}, {24.0f, 24.0f}, {180.0f, 70.0f}), stand_in, "clickHome", {},
            palette::back);
}

}  // namespace rc
