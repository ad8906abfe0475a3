// `drive-to PLACE [within S]`: the autopilot drives the player car there with its own
// pedals and steering, round everything it must not touch, forward and in reverse.
#include <glm/geometric.hpp>

#include "app/commands.hpp"
#include "app/value_path.hpp"
#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "packages/vehicle/autopilot.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {

using Args = std::vector<std::string>;

// The game's shared tags: what a car may touch, what opens for it, what carries it.
void configure(Autopilot& pilot) {
  pilot.passable_tags = {"Ground", "star", "lift"};
  pilot.gate_tags = {"midbreaker"};
  pilot.ride_tags = {"lift"};
  pilot.stop_on_touch = true;
}


// `pursue PLACE [behind M | at M/S] until PATH VALUE [within S]`: a car on the move, caught up
// with on the roads, then rammed from behind a little faster than it goes; after each hit the
// car rolls on without power until it has dropped back a few metres, and comes in again (each
// bump is a new hit). With `behind` it is kept between M and M + 10 metres back, braking when
// closer so it is never in the way; with `at` the catching up is done at that road speed.
// Metres a second on a straight while catching up: faster than a getaway, slow enough that the
// turns and the traffic ahead are met in time.
constexpr float kRamRoadSpeed = 18.0f;
// Centre to centre, metres: after a hit, the gap that a new run at it starts from.
constexpr float kRamBackOff = 7.5f;
constexpr double kRamBackOffLongest = 1.5;  // seconds

struct Pursuit {
  std::string where;
  float behind = 0.0f;  // 0: ram
  float ram_speed = 0.0f;  // m/s catching up when ramming; 0: the usual
  ValuePath until;
  std::string value;
  double within = 120.0;
};

std::optional<Pursuit> parse_pursuit(const Args& a, std::string& error) {
  Pursuit p;
  p.where = a[0];
  std::size_t i = 1;
  if (i + 1 < a.size() && a[i] == "behind") {
    if (auto bad = expect_number(a[i + 1], "metres")) {
      error = *bad;
      return std::nullopt;
    }
    p.behind = static_cast<float>(number_arg(a[i + 1]));
    i += 2;
  } else if (i + 1 < a.size() && a[i] == "at") {
    if (auto bad = expect_number(a[i + 1], "metres a second")) {
      error = *bad;
      return std::nullopt;
    }
    p.ram_speed = static_cast<float>(number_arg(a[i + 1]));
    if (p.ram_speed <= 0.0f) {
      error = "expected a speed above 0 after at, got " + a[i + 1];
      return std::nullopt;
    }
    i += 2;
  }
  if (i + 3 > a.size() || a[i] != "until") {
    error = "expected pursue PLACE [behind M | at M/S] until PATH VALUE [within S]";
    return std::nullopt;
  }
  auto path = parse_value_path(a[i + 1], error);
  if (!path) return std::nullopt;
  p.until = *path;
  p.value = a[i + 2];
  i += 3;
  if (i < a.size()) {
    if (a[i] != "within" || i + 2 != a.size()) {
      error = "expected pursue PLACE [behind M | at M/S] until PATH VALUE [within S]";
      return std::nullopt;
    }
    if (auto bad = expect_number(a[i + 1], numbers::seconds)) {
      error = *bad;
      return std::nullopt;
    }
    p.within = number_arg(a[i + 1]);
  }
  return p;
}

Step pursue_step(const Pursuit& p) {
  enum class Phase { start, driving, easing };
  Phase phase = Phase::start;
  double deadline = 0.0;
  double ease_until = 0.0;
  double crawl_time = 0.0;
  double back_off_until = 0.0;
  const float ram_road_speed = p.ram_speed > 0.0f ? p.ram_speed : kRamRoadSpeed;
  return [=](RunContext& ctx) mutable -> StepResult {
    Engine& e = ctx.engine;
    const double now = e.time().unscaled_time();
    if (phase == Phase::start) deadline = now + p.within;
    std::string error;
    if (auto got = read_path(e, p.until, error); got && *got == p.value) {
      e.input().set(Action::brake, false);
      if (GameObject* player = e.find_with_tag("Player"))
        if (Autopilot* pilot = player->get<Autopilot>()) pilot->cancel();
      return StepResult::ok();
    }
    GameObject* player = e.find_with_tag("Player");
    if (!player) return StepResult::fail("expected an active object tagged Player, got none");
    GameObject* target = find_place(e, p.where, error);
    if (!target) return StepResult::fail("expected a place " + p.where + ", got " + error);
    Autopilot* pilot = player->get<Autopilot>();
    if (!pilot) {
      pilot = &player->add<Autopilot>();
      configure(*pilot);
    }
    if (now >= deadline - 1e-9) {
      pilot->cancel();
      e.input().set(Action::brake, false);
      return StepResult::fail("expected " + p.until.text + " " + p.value + " within " + seconds_text(p.within) + " s of pursuing " + p.where);
    }
    const float gap = glm::distance(player->position(), target->position());
    const VehicleController* car = player->get<VehicleController>();
    const float kmh = car ? car->speed_kmh : 0.0f;
    const bool too_close = p.behind > 0.0f && gap < p.behind;
    const bool touched = pilot->status == Autopilot::Status::arrived;
    if (phase == Phase::driving && pilot->status == Autopilot::Status::failed) e.log().info("pursue: " + pilot->message);
    // Crawling after a car far ahead means the planner took over from the lanes: start afresh.
    // A car at a standstill is left to back out of wherever it is wedged on its own.
    const bool crawling = kmh >= 2.0f && kmh < 15.0f;
    crawl_time = phase == Phase::driving && p.behind <= 0.0f && crawling && gap > 12.0f ? crawl_time + e.time().unscaled_delta() : 0.0;
    if (crawl_time > 1.5) {
      crawl_time = 0.0;
      pilot->cancel();
      phase = Phase::easing;
      ease_until = now + 0.3;
    }
    if (phase == Phase::driving && (too_close || touched || pilot->status != Autopilot::Status::driving)) {
      pilot->cancel();
      phase = Phase::easing;
      ease_until = now + (p.behind > 0.0f ? 0.2 : 0.0);
      back_off_until = touched && p.behind <= 0.0f ? now + kRamBackOffLongest : now;
    }
    if (phase == Phase::easing) {
      // Following: the brake while it rolls, never so long that it backs the car up.
      e.input().set(Action::brake, p.behind > 0.0f && kmh > 2.0f);
      const bool far_enough = p.behind > 0.0f ? gap > p.behind + 10.0f : now >= ease_until && (gap > kRamBackOff || now >= back_off_until);
      if (!far_enough || now < ease_until) return StepResult::wait();
      e.input().set(Action::brake, false);
    }
    if (phase != Phase::driving) {
      configure(*pilot);
      if (p.behind <= 0.0f) {
        pilot->road_speed = ram_road_speed;
        pilot->stop_on_touch = false;
      }
      pilot->drive_to(*target);
      phase = Phase::driving;
      // No lane route to it this moment (the planner's walking pace would lose it): look again soon.
      if (p.behind <= 0.0f && pilot->road_length <= 0.0f && gap > 8.0f) {
        pilot->cancel();
        phase = Phase::easing;
        ease_until = now + 0.3;
      }
    }
    return StepResult::wait();
  };
}

}  // namespace

void register_autopilot_commands(CommandRegistry& registry) {
  registry.add("drive-to", {1, 3, "drive-to PLACE [within S]",
                            [](const Args& a) -> std::optional<std::string> {
                              if (a.size() == 2 || (a.size() == 3 && a[1] != "within"))
                                return std::string("expected drive-to PLACE [within S]");
                              if (a.size() == 3)
                                if (auto bad = expect_number(a[2], numbers::seconds)) return bad;
                              return check_place(a[0]);
                            },
                            [](const Args& a) -> Step {
                              const std::string where = a[0];
                              const double within = a.size() == 3 ? number_arg(a[2]) : 60.0;
                              bool started = false;
                              double deadline = 0.0;
                              return [=](RunContext& ctx) mutable -> StepResult {
                                Engine& e = ctx.engine;
                                GameObject* player = e.find_with_tag("Player");
                                if (!player) return StepResult::fail("expected an active object tagged Player, got none");
                                Autopilot* pilot = player->get<Autopilot>();
                                if (!started) {
                                  std::string error;
                                  GameObject* target = find_place(e, where, error);
                                  if (!target) return StepResult::fail("expected a place " + where + ", got " + error);
                                  if (!pilot) pilot = &player->add<Autopilot>();
                                  configure(*pilot);
                                  pilot->drive_to(*target);
                                  started = true;
                                  deadline = e.time().unscaled_time() + within;
                                }
                                if (!pilot) return StepResult::fail("expected the autopilot on the player car, got none");
                                switch (pilot->status) {
                                  case Autopilot::Status::arrived: return StepResult::ok();
                                  case Autopilot::Status::failed:
                                    return StepResult::fail("expected to drive to " + where + ", got " + pilot->message);
                                  case Autopilot::Status::idle:
                                    return StepResult::fail("expected to drive to " + where + ", got the drive cancelled");
                                  case Autopilot::Status::driving: break;
                                }
                                if (e.time().unscaled_time() >= deadline - 1e-9) {
                                  pilot->cancel();
                                  return StepResult::fail("expected to reach " + where + " within " + seconds_text(within) +
                                                          " s, got still driving");
                                }
                                return StepResult::wait();
                              };
                            }});
  registry.add("pursue", {4, 8, "pursue PLACE [behind M | at M/S] until PATH VALUE [within S]",
                          [](const Args& a) -> std::optional<std::string> {
                            std::string error;
                            if (!parse_pursuit(a, error)) return error;
                            return check_place(a[0]);
                          },
                          [](const Args& a) -> Step {
                            std::string error;
                            return pursue_step(*parse_pursuit(a, error));
                          }});
}

}  // namespace rc
