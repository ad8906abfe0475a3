// `drive-to PLACE [within S]`: the autopilot drives the player car there with its own
// pedals and steering, round everything it must not touch, forward and in reverse.
#include "app/commands.hpp"
#include "app/value_path.hpp"
#include "engine/engine.hpp"
#include "packages/vehicle/autopilot.hpp"

namespace rc {

namespace {

using Args = std::vector<std::string>;

// The game's shared tags: what a car may touch, what opens for it, what carries it.
void configure(Autopilot& pilot) {
  pilot.passable_tags = {"Ground", "star", "lift"};
  pilot.gate_tags = {"midbreaker"};
  pilot.ride_tags = {"lift"};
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
}

}  // namespace rc
