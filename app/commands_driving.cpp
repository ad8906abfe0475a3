// Driving commands for scripts: keys as the keyboard gives them, a timed hold, and a warp of the
// player car onto a place.
#include <cmath>

#include "app/commands.hpp"
#include "app/value_path.hpp"
#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/vehicle/chase_camera.hpp"

namespace rc {

namespace {

using Args = std::vector<std::string>;

// Shown by check_key when it rejects a name. The same names also stand in the cases of
// driving_action and in the usage text of `key`, so a new key has to be added in all three places.
constexpr const char* driving_keys = "accelerate, brake, left, right, handbrake, horn, pause, confirm";

// The switch is an allow list on top of parse_action: an action the parser knows but the switch
// does not list comes back empty, just like a misspelt name.
std::optional<Action> driving_action(const std::string& name) {
  Action a{};
  if (!parse_action(name, a)) return std::nullopt;
  switch (a) {
    case Action::accelerate:
    case Action::brake:
    case Action::left:
    case Action::right:
    case Action::handbrake:
    case Action::horn:
    case Action::pause:    // Esc: pause in a level, back in the menus
    case Action::confirm: return a;  // Enter: the go-on button of the panel on screen
    default: return std::nullopt;
  }
}

std::optional<std::string> check_key(const std::string& name) {
  if (!driving_action(name)) return "unknown key '" + name + "' (keys: " + driving_keys + ")";
  return std::nullopt;
}

// Position and rotation are copied before anything moves, so moving the player cannot alter the
// target halfway through.
void warp(Engine& engine, GameObject& player, GameObject& place) {
  const glm::vec3 pos = place.position();
  const glm::quat rot = place.rotation();
  if (auto* rb = player.get<Rigidbody>()) {
    // A player with a body is moved through that body and its transform is not written here; only
    // a player without one has its transform set directly.
    rb->teleport(pos, rot);
  } else {
    player.set_position(pos);
    player.set_rotation(rot);
  }
  // Cameras that follow something else are left alone; those on the player snap after the move, so
  // they start from the new pose.
  for (ChaseCamera* cam : engine.components<ChaseCamera>())
    if (cam->target.get_if() == &player) cam->snap();
}

}  // namespace

void register_driving_commands(CommandRegistry& registry) {
  registry.add("key", {2, 2, "key accelerate|brake|left|right|handbrake|horn|pause|confirm down|up",
                       [](const Args& a) -> std::optional<std::string> {
                         if (auto bad = check_key(a[0])) return bad;
                         if (a[1] != "down" && a[1] != "up") return "expected down or up, got '" + a[1] + "'";
                         return std::nullopt;
                       },
                       [](const Args& a) -> Step {
                         // Dereferenced without a test, which relies on the check above having
                         // accepted the same words. The name is resolved once here, so the step
                         // carries just an action and a flag.
                         const Action action = *driving_action(a[0]);
                         const bool down = a[1] == "down";
                         return [action, down](RunContext& ctx) {
                           // The step ends at once and nothing here lets the key go again, so a
                           // script that sends `down` needs its own `up`.
                           ctx.engine.input().set(action, down);
                           return StepResult::ok();
                         };
                       }});

  registry.add("hold", {2, 2, "hold KEY SECONDS",
                        [](const Args& a) -> std::optional<std::string> {
                          if (auto bad = check_key(a[0])) return bad;
                          return expect_number(a[1], numbers::seconds);
                        },
                        [](const Args& a) -> Step {
                          const Action action = *driving_action(a[0]);
                          const double seconds = number_arg(a[1]);
                          // A negative value marks a hold that has not begun. The lambda is
                          // mutable so that the release time set on its first call is still there
                          // on later ones.
                          double release_at = -1.0;
                          // Held for exactly `seconds` of unscaled frames, then let go.
                          return [action, seconds, release_at](RunContext& ctx) mutable {
                            const double now = ctx.engine.time().unscaled_time();
                            // The clock starts when the step first runs, not when the script is
                            // parsed. For `hold left 0.5` first run at 2.0, release_at becomes
                            // 2.5, so a call at 2.25 waits and one at 2.5 releases.
                            if (release_at < 0.0) {
                              release_at = now + seconds;
                              ctx.engine.input().set(action, true);
                            }
                            // The small slack absorbs rounding in summed frame times: without it a
                            // frame at 2.4999999999 would miss 2.5 and hold the key one frame
                            // longer. With 0 seconds, press and release happen in the same call.
                            if (now >= release_at - 1e-9) {
                              ctx.engine.input().set(action, false);
                              return StepResult::ok();
                            }
                            return StepResult::wait();
                          };
                        }});

  registry.add("warp-player", {1, 1, "warp-player PLACE", [](const Args& a) { return check_place(a[0]); }, [](const Args& a) -> Step {
                                 const std::string where = a[0];
                                 return [where](RunContext& ctx) {
                                   // Player and place are looked up when the step runs, so they
                                   // are the objects present at that moment rather than at parse
                                   // time.
                                   GameObject* player = ctx.engine.find_with_tag("Player");
                                   if (!player) return StepResult::fail("expected an active object tagged Player, got none");
                                   std::string error;
                                   GameObject* place = find_place(ctx.engine, where, error);
                                   if (!place) return StepResult::fail("expected a place " + where + ", got " + error);
                                   if (place == player) return StepResult::fail("expected a place other than the player, got the player");
                                   warp(ctx.engine, *player, *place);
                                   return StepResult::ok();
                                 };
                               }});
}

}  // namespace rc
