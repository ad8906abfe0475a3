// A small scene for the engine's own checks: objects, a button bound to an operation, a routine
// and a delayed call, so the frame loop and the script runner can be exercised on their own; and
// the handling tuning panel beside a drivable car.
#include <algorithm>
#include <limits>

#include "content/menu_ui.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/ui.hpp"
#include "engine/ui_build.hpp"
#include "engine/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/menu/CarChange.hpp"
#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/car_tuning.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {

// A script may pass any int: the count stops at the ends of its range instead of wrapping.
int add_clamped(int a, int b) {
  // Widening one operand is enough to make the whole addition run in long long, so the sum itself
  // cannot overflow. With a = 2147483647 and b = 1 it is 2147483648, which the clamp brings back
  // to 2147483647.
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Public counters and flags that show whether each engine path ran: clicks for a bound button,
// ticks for the repeating call, seconds for the frame loop and routine_done for the routine. The
// panel and status references must be set before Click or TogglePanel is called, as both use them
// directly.
class TestProbe : public Script<TestProbe> {
 public:
  int clicks = 0;
  int ticks = 0;
  float seconds = 0.0f;
  bool routine_done = false;
  std::string label = "ready";
  Ref<GameObject> panel;
  Ref<Text> status;

  // The strings are the names by which the rest of the engine reaches the members: the button is
  // bound to "Click" and on_start schedules "Tick". Rename one here and its users must follow.
  static TypeInfo reflect() {
    return TypeBuilder<TestProbe>("TestProbe")
        .field("clicks", &TestProbe::clicks)
        .field("ticks", &TestProbe::ticks)
        .field("seconds", &TestProbe::seconds)
        .field("routine_done", &TestProbe::routine_done)
        .field("label", &TestProbe::label)
        .field("panel", &TestProbe::panel)
        .field("status", &TestProbe::status)
        .op("Click", &TestProbe::Click)
        .op("Add", &TestProbe::Add)
        .op("TogglePanel", &TestProbe::TogglePanel)
        .op("Tick", &TestProbe::Tick);
  }

  // Starts both timed paths at once. The first Tick comes after one second and then one each
  // second, so the routine, which waits two seconds, ends at about the second tick.
  void on_start() override {
    start_routine(count_down());
    invoke_repeating("Tick", 1.0f, 1.0f);
  }
  // Adds up frame times, so it can be compared with ticks, which counts the same stretch in whole
  // seconds.
  void update() override { seconds += engine().time().delta(); }

  void Click() {
    clicks = add_clamped(clicks, 1);
    status->text = "clicked " + std::to_string(clicks);
    log().info("test button clicked " + std::to_string(clicks));
  }
  // Changes the count alone; the status text keeps its old number until the next Click. A negative
  // amount counts down and stops at the lowest int.
  void Add(int amount) { clicks = add_clamped(clicks, amount); }
  // The click button is a child of this panel and vanishes with it, so showing the panel again
  // takes a call from elsewhere.
  void TogglePanel() { panel->set_active(!panel->active_self()); }
  void Tick() { ++ticks; }

 private:
  // The body is suspended at the wait while frames go on, so routine_done stays false and label
  // stays "ready" until it resumes.
  Routine count_down() {
    co_await wait_seconds(2.0);
    routine_done = true;
    label = "done";
    log().info("test routine finished");
  }
};

// The handling tuning panel, with a second car (hidden) for its switch: a place to feel a change
// of the high-speed steering at once.
void build_tuning_panel(Engine& engine, GameObject& canvas, GameObject& car) {
  GameObject& spare = build_car(engine, car_preset(1), "SpareCar", nullptr, CarLook{{0.15f, 0.35f, 0.85f, 1.0f}, 1});
  // Copied once, so the caller has to place the first car before calling this. The spare stays
  // inactive, or the two would stand in the same spot.
  spare.local_position = car.local_position;
  spare.set_active(false);
  Image& tuning_img = ui_image(engine, canvas, "Tuning", at({1.0f, 0.0f}, {-20.0f, 20.0f}, {340.0f, 250.0f}), palette::panel);
  GameObject& tuning = tuning_img.object();
  CarChange& change = tuning.add<CarChange>();
  change.carA = &car;
  change.carB = &spare;
  change.vehicle = car.get<VehicleController>();
  ui_text(engine, tuning, "Heading", "HANDLING", at({0.5f, 0.0f}, {0.0f, 8.0f}, {320.0f, 36.0f}), 26.0f, palette::gold,
          TextAlign::center, true);
  // The pointer to member lets a row say which text of CarChange it fills, so one loop can build
  // both rows.
  struct Row {
    const char* label;
    const char* less;
    const char* more;
    Ref<Text> CarChange::*field;
    float y;
  };
  const Row rows[] = {{"STEER", "decreasesteerangle", "increasesteerangle", &CarChange::txt1, 56.0f},
                      {"AT KM/H", "decreasemaxspeed", "increasemaxspeed", &CarChange::txt2, 120.0f}};
  for (const Row& r : rows) {
    ui_text(engine, tuning, std::string(r.label) + "Label", r.label, at({0.0f, 0.0f}, {14.0f, r.y}, {120.0f, 50.0f}), 22.0f,
            palette::text_dim, TextAlign::left, true);
    // The operation's name also serves as the object's name. Across the 340 units of the panel the
    // row runs label 14 to 134, minus 136 to 192, value 196 to 276 and plus 278 to 334.
    ui_button(engine, tuning, std::string(r.less), "-", at({0.0f, 0.0f}, {136.0f, r.y}, {56.0f, 50.0f}), change, r.less);
    change.*(r.field) = &ui_text(engine, tuning, std::string(r.label) + "Value", "", at({0.0f, 0.0f}, {196.0f, r.y}, {80.0f, 50.0f}),
                                 26.0f, palette::text, TextAlign::center, true);
    ui_button(engine, tuning, std::string(r.more), "+", at({0.0f, 0.0f}, {278.0f, r.y}, {56.0f, 50.0f}), change, r.more);
  }
  ui_button(engine, tuning, "Switch", "SWITCH CAR", at({0.5f, 1.0f}, {0.0f, -12.0f}, {300.0f, 52.0f}), change, "change", {},
            palette::neutral);
}

}  // namespace

void build_test_scene(Engine& engine) {
  engine.environment() = Environment{};
  GameObject& sun = engine.create("Sun");
  sun.set_euler({50.0f, -30.0f, 0.0f});
  sun.add<Light>();

  PhysicsWorld::of(engine);

  GameObject& cam = engine.create("Main Camera");
  cam.local_position = {0.0f, 6.0f, -14.0f};
  cam.look_at({0.0f, 0.5f, 0.0f});
  cam.add<Camera>();

  GameObject& ground = engine.create("Ground");
  ground.tag = "Ground";
  ground.add<MeshRenderer>(MeshDesc{MeshKind::plane, {200.0f, 0.0f, 200.0f}}, Material{.color = {0.35f, 0.6f, 0.3f, 1.0f}, .texture = TextureKind::grass, .tiling = {40.0f, 40.0f}});
  // The ground's collider is a slab whose top is the plane.
  ground.add<BoxCollider>(glm::vec3(200.0f, 1.0f, 200.0f), glm::vec3(0.0f, -0.5f, 0.0f));

  // A drivable car behind the boxes, facing them; the boxes have no colliders, so it drives
  // through them.
  GameObject& car = build_car(engine, car_preset(0), "Player Car");
  car.tag = "Player";
  car.local_position = {0.0f, 0.0f, -6.0f};
  // This scene has no start button, so the engine is set running here.
  car.get<VehicleController>()->engine_running = true;
  cam.add<ChaseCamera>(car);

  const glm::vec4 colours[] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.95f, 0.8f, 0.2f, 1}};
  for (int i = 0; i < 3; ++i) {
    GameObject& box = engine.create("Box " + std::to_string(i + 1));
    // The boxes stand at x = -4, 0 and 4. Half a metre up puts the underside of a one-metre cube
    // on the ground.
    box.local_position = {-4.0f + 4.0f * static_cast<float>(i), 0.5f, 4.0f};
    box.add<MeshRenderer>(MeshDesc{MeshKind::box, {1.0f, 1.0f, 1.0f}}, Material{colours[i]});
  }

  GameObject& probe_obj = engine.create("Probe");
  TestProbe& probe = probe_obj.add<TestProbe>();

  GameObject& canvas = add_canvas(engine, "Canvas");
  GameObject& panel = add_image(canvas, "Panel",
                                {.layout = RectLayout::anchored({0.0f, 0.0f}, {20.0f, 20.0f}, {360.0f, 160.0f}),
                                 .color = {0.05f, 0.08f, 0.15f, 0.75f}})
                          .object();
  Text& status_text = add_text(panel, "Status",
                               {.text = "not clicked",
                                .layout = RectLayout::anchored({0.5f, 0.0f}, {0.0f, 16.0f}, {320.0f, 40.0f})});
  Button& button = add_button(panel, "ClickButton",
                              {.label = "Click",
                               .layout = RectLayout::anchored({0.5f, 1.0f}, {0.0f, -16.0f}, {220.0f, 64.0f})});
  bind(button, probe, "Click");

  // The probe was made before the canvas, so its references can be filled just now, once the panel
  // and text exist.
  probe.panel = Ref<GameObject>(&panel);
  probe.status = Ref<Text>(&status_text);

  build_tuning_panel(engine, canvas, car);
}

}  // namespace rc
