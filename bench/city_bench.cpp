// The city's speed targets: building "SampleScene 1" and starting it (at most 50 ms), and a
// headless frame of the city with a car driving its streets (at most 0.15 ms once traffic and
// pedestrians are in too); the route planner's query across the whole city rides along.
#include <benchmark/benchmark.h>

#include "app/bench_engine.hpp"
#include "content/city.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {
namespace {

constexpr float frame = 1.0f / 60.0f;

struct CityRun {
  BenchEngine b;
  Engine& e = *b.engine;
  CityRun() {
    b.log->set_quiet(true);
    PhysicsWorld::of(e);
    register_scenes(e);
    b.prefs->set_int(key::Mode, mode_missions);
    b.prefs->set_int(key::Level, 1);
  }
  void start() {
    e.load_scene_now("SampleScene 1");
    // Two frames: the first fixed step, where the world takes in the colliders, comes with the second.
    e.step_frame(frame);
    e.step_frame(frame);
  }
};

void BM_CitySceneStart(benchmark::State& state) {
  CityRun run;
  for (auto _ : state) run.start();
  state.counters["objects"] = static_cast<double>(run.e.object_count());
  state.counters["static_colliders"] = PhysicsWorld::of(run.e).stats().static_colliders;
}
BENCHMARK(BM_CitySceneStart)->Unit(benchmark::kMillisecond);

void BM_CityFrame(benchmark::State& state) {
  CityRun run;
  run.start();
  GameObject* car = run.e.find_with_tag("Player");
  if (VehicleController* v = car ? car->get<VehicleController>() : nullptr) v->external_input.throttle = 0.4f;
  for (int i = 0; i < 120; ++i) run.e.step_frame(frame);
  for (auto _ : state) run.e.step_frame(frame);
  state.counters["objects"] = static_cast<double>(run.e.object_count());
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMicrosecond);

// The same with every walker awake (their distance switches off): the cost the switches save.
void BM_CityFrameEveryoneAwake(benchmark::State& state) {
  CityRun run;
  run.start();
  if (GameObject* switches = run.e.find("People/PeopleSwitches")) switches->set_active(false);
  if (GameObject* people = run.e.find("People"))
    for (GameObject* p : people->children())
      if (p->child("Body")) p->set_active(true);
  GameObject* car = run.e.find_with_tag("Player");
  if (VehicleController* v = car ? car->get<VehicleController>() : nullptr) v->external_input.throttle = 0.4f;
  for (int i = 0; i < 120; ++i) run.e.step_frame(frame);
  for (auto _ : state) run.e.step_frame(frame);
  state.counters["walkers_awake"] = static_cast<double>(run.e.find_all_with_tag("Man").size());
}
BENCHMARK(BM_CityFrameEveryoneAwake)->Unit(benchmark::kMicrosecond);

void BM_CityRoute(benchmark::State& state) {
  const RoadNetwork& net = city_roads();
  const glm::vec3 from = city_place("chase_escape").position, to = city_place("prison").position;
  for (auto _ : state) benchmark::DoNotOptimize(net.route(from, to));
}
BENCHMARK(BM_CityRoute)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rc
