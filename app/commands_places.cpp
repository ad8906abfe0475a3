// Where things are and what is heard: `expect position`, `expect yaw`, `expect volume`, and the
// `place` test aid that puts a static box in front of a place for sensors and contacts.
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>

#include "app/commands.hpp"
#include "app/script_access.hpp"
#include "app/value_path.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"

namespace rc {

namespace {

using Args = std::vector<std::string>;

// Checks an optional trailing "WORD D"; the error text or nothing.
std::optional<std::string> check_trailing(const Args& a, std::size_t plain, const char* word) {
  // Needs at least `plain` words, which the minimum word count of each command provides; that is
  // also why a[plain] can be read below.
  if (a.size() == plain) return std::nullopt;
  // Catches a wrong word as well as a missing or surplus value: `expect volume 0.5 within` has 2
  // words where 3 are needed, and the error quotes 'within'.
  if (a.size() != plain + 2 || a[plain] != word) return std::string("expected ") + word + " D at the end, got '" + a[plain] + "'";
  // Wrapping the pointer in a string_view compares the text; a bare == would compare addresses.
  if (std::string_view(word) == "within") return expect_number(a[plain + 1], numbers::tolerance);
  return expect_number(a[plain + 1], word);
}

// Looks only at the word count, so it must run on words that check_trailing has accepted.
double trailing(const Args& a, std::size_t plain, double fallback) {
  return a.size() == plain + 2 ? number_arg(a[plain + 1]) : fallback;
}

// Goes through float and describe so that numbers in messages, and the volume compared below, are
// written the way field values are.
std::string number(double v) { return describe(FieldValue{static_cast<float>(v)}); }

// Heading about world up, 0 along +z and 90 along +x, in [0, 360).
double yaw_of(const GameObject& g) {
  // Only x and z are used, so pitch does not count. The arguments of atan2 are x first: a forward
  // of (1, 0, 0) gives 90, and (-1, 0, 0) gives -90, which becomes 270.
  const glm::vec3 f = g.forward();
  double deg = glm::degrees(std::atan2(static_cast<double>(f.x), static_cast<double>(f.z)));
  if (deg < 0.0) deg += 360.0;
  // A tiny negative angle such as -1e-15 rounds to exactly 360 once 360 is added, so it is folded
  // back to 0 to keep the range half open.
  return deg >= 360.0 ? deg - 360.0 : deg;
}

// The shorter way round, from 0 to 180. For 359 and 2 the difference is 357, and min(357, 3) gives
// 3. The fmod lets a script write angles outside one turn: -90 against 270 gives 0.
double angle_between(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

}  // namespace

void register_place_commands(CommandRegistry& r) {
  r.add_expect("volume", {1, 3, "expect volume X [within D]",
                          [](const Args& a) -> std::optional<std::string> {
                            if (auto bad = expect_number(a[0], "volume")) return bad;
                            return check_trailing(a, 1, "within");
                          },
                          [](const Args& a) -> Step {
                            // Kept as text because values_equal compares texts. Without `within`
                            // the tolerance stays empty and the match is left to that function;
                            // the 0.0 fallback is never used, as trailing runs only when all 3
                            // words are there.
                            const std::string want = a[0];
                            std::optional<double> within;
                            if (a.size() == 3) within = trailing(a, 1, 0.0);
                            return [want, within](RunContext& ctx) {
                              const std::string got = number(ctx.engine.audio().master_volume());
                              if (values_equal(want, got, within)) return StepResult::ok();
                              return StepResult::fail("expected volume " + want + ", got " + got);
                            };
                          }});

  r.add_expect("position", {4, 6, "expect position PLACE X Y Z [within D]",
                            [](const Args& a) -> std::optional<std::string> {
                              if (auto bad = check_place(a[0])) return bad;
                              for (std::size_t i = 1; i < 4; ++i)
                                if (auto bad = expect_number(a[i], "position")) return bad;
                              return check_trailing(a, 4, "within");
                            },
                            [](const Args& a) -> Step {
                              const std::string place = a[0];
                              glm::dvec3 want{0.0};
                              for (int i = 0; i < 3; ++i) want[i] = number_arg(a[static_cast<std::size_t>(i) + 1]);
                              // Half a metre when the script names no tolerance. The message built
                              // next includes the tolerance in use, so a failure shows the default
                              // too.
                              const double within = trailing(a, 4, 0.5);
                              const std::string what = "position of " + place + " " + a[1] + " " + a[2] + " " + a[3] + " within " + number(within) + " m";
                              return [place, want, within, what](RunContext& ctx) {
                                std::string error;
                                GameObject* g = find_place(ctx.engine, place, error);
                                if (!g) return StepResult::fail("expected " + what + ", got " + error);
                                const glm::dvec3 at(g->position());
                                // Straight-line distance with height included, so an object at the
                                // right x and z still fails if it is too far above or below. From
                                // 0 0 0 to 3 4 0 it is 5.
                                const double off = glm::length(at - want);
                                if (off <= within) return StepResult::ok();
                                return StepResult::fail("expected " + what + ", got " + number(at.x) + " " + number(at.y) + " " + number(at.z) +
                                                        " (" + number(off) + " m away)");
                              };
                            }});

  r.add_expect("yaw", {2, 4, "expect yaw PLACE DEG [within D]",
                       [](const Args& a) -> std::optional<std::string> {
                         if (auto bad = check_place(a[0])) return bad;
                         if (auto bad = expect_number(a[1], "yaw")) return bad;
                         return check_trailing(a, 2, "within");
                       },
                       [](const Args& a) -> Step {
                         const std::string place = a[0];
                         const double want = number_arg(a[1]);
                         // Two degrees either way unless the script says otherwise.
                         const double within = trailing(a, 2, 2.0);
                         const std::string what = "yaw of " + place + " " + a[1] + " within " + number(within) + " degrees";
                         return [place, want, within, what](RunContext& ctx) {
                           std::string error;
                           GameObject* g = find_place(ctx.engine, place, error);
                           if (!g) return StepResult::fail("expected " + what + ", got " + error);
                           const double yaw = yaw_of(*g);
                           // Compared around the circle, so a yaw of 359.5 is 1 degree from a
                           // wanted 0.5 and passes by default. The failure text gives the yaw in
                           // [0, 360), even when the script asked for a negative angle.
                           if (angle_between(yaw, want) <= within) return StepResult::ok();
                           return StepResult::fail("expected " + what + ", got " + number(yaw));
                         };
                       }});

  r.add("place", {2, 4, "place TAG PLACE [ahead D]",
                  [](const Args& a) -> std::optional<std::string> {
                    // An empty tag is refused here, before it could be put on a box.
                    if (a[0].empty()) return std::string("expected a tag, got ''");
                    if (auto bad = check_place(a[1])) return bad;
                    return check_trailing(a, 2, "ahead");
                  },
                  [](const Args& a) -> Step {
                    const std::string tag = a[0], place = a[1];
                    // Without `ahead` the distance is 0 and the box sits on the place itself.
                    const float ahead = static_cast<float>(trailing(a, 2, 0.0));
                    return [tag, place, ahead](RunContext& ctx) {
                      std::string error;
                      GameObject* at = find_place(ctx.engine, place, error);
                      if (!at) return StepResult::fail("expected a place " + place + ", got " + error);
                      // Static scenery of the active scene: no body, the default layer rays see.
                      GameObject& box = ctx.engine.create("Placed " + tag);
                      // The bare tag goes here, while the name carries the "Placed " prefix. Each
                      // run creates another box, so repeating the command leaves several with the
                      // same tag.
                      box.tag = tag;
                      box.layer = 0;
                      // Moves along the heading of the place, not a world axis: from (10, 0, 0)
                      // facing +z, `ahead 5` gives (10, 0, 5). The rotation is copied next, so the
                      // box lines up with the place.
                      box.set_position(at->position() + at->forward() * ahead);
                      box.set_rotation(at->rotation());
                      // Collider and mesh get the same size, so what is seen matches what is hit;
                      // change both together.
                      box.add<BoxCollider>(glm::vec3(2.0f));
                      box.add<MeshRenderer>(MeshDesc{MeshKind::box, glm::vec3(2.0f)}, Material{{0.9f, 0.3f, 0.8f, 1.0f}});
                      return StepResult::ok();
                    };
                  }});
}

}  // namespace rc
