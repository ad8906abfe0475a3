/*
 * Ranks the player against the rivals by the distance each has left along one route, and writes
 * place, gap and distance to go to the HUD. Every update projects the cars and the finish onto the
 * first usable rival's waypoints with distance_along and subtracts. With no usable rival there is
 * no line to measure on, and the labels keep their last text.
 */
#include "game/missions/RacePlate.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

namespace {

// Height is dropped, so slopes and ride height do not count towards any distance.
glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// Below zero reads "0 m", as for a player already past the finish; 13.6 reads "14 m".
std::string metres(float m) {
  std::string s = std::to_string(static_cast<int>(std::lround(std::max(m, 0.0f))));
  s += " m";
  return s;
}

void set_text(Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get_if(); t && t->text != text) t->text = text;
}

}  // namespace

// Projects `p` onto each segment and keeps the walked length at the closest one. For (0,0,0),
// (10,0,0), (10,0,10) and p = (12,0,4), the first segment is about 4.5 away at its end, the second
// 2 away at t = 0.4, so the result is 10 + 0.4 * 10 = 14.
float distance_along(const std::vector<glm::vec3>& line, glm::vec3 p) {
  float best = std::numeric_limits<float>::max();
  float at = 0.0f;
  float walked = 0.0f;
  p = flat(p);
  for (std::size_t i = 1; i < line.size(); ++i) {
    const glm::vec3 a = flat(line[i - 1]);
    const glm::vec3 ab = flat(line[i]) - a;
    const float len2 = glm::dot(ab, ab);
    // Open at both ends: a car still behind the first point is that far short of it.
    const float lo = i == 1 ? -std::numeric_limits<float>::max() : 0.0f;
    const float hi = i + 1 == line.size() ? std::numeric_limits<float>::max() : 1.0f;
    // Two waypoints on the same spot would divide by zero; such a segment is treated as a point.
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, lo, hi) : 0.0f;
    const float d = glm::distance(p, a + ab * t);
    const float len = std::sqrt(len2);
    // On a tie the earlier segment stays, so a shared corner gives one steady answer.
    if (d < best) {
      best = d;
      at = walked + t * len;
    }
    walked += len;
  }
  return at;
}

std::string ordinal(int n) {
  // The last two digits single out the teens: 12 and 112 take "th", while 22 takes "nd".
  const int tens = n % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (n % 10 == 1) suffix = "st";
    else if (n % 10 == 2) suffix = "nd";
    else if (n % 10 == 3) suffix = "rd";
  }
  std::string s = std::to_string(n);
  s += suffix;
  return s;
}

TypeInfo RacePlate::reflect() {
  return TypeBuilder<RacePlate>("RacePlate")
      .field("player", &RacePlate::player)
      .field("finish", &RacePlate::finish)
      .field("rivals", &RacePlate::rivals)
      .field("place", &RacePlate::place)
      .field("gap", &RacePlate::gap)
      .field("to_go", &RacePlate::to_go)
      .field("plate", &RacePlate::plate)
      .field("position", &RacePlate::position)
      .field("gap_metres", &RacePlate::gap_metres);
}

void RacePlate::remap_refs(const CloneMap& map) {
  player.remap(map);
  finish.remap(map);
  for (Ref<GameObject>& r : rivals) r.remap(map);
  place.remap(map);
  gap.remap(map);
  to_go.remap(map);
  plate.remap(map);
}

// The HUD is shared by every level: only the running level's plate shows.
void RacePlate::on_enable() {
  if (GameObject* p = plate.get_if()) p->set_active(true);
}

void RacePlate::on_disable() {
  if (GameObject* p = plate.get_if()) p->set_active(false);
}

void RacePlate::update() {
  GameObject* me = player.get_if();
  GameObject* goal = finish.get_if();
  if (!me || !goal) return;
  // Every car is measured on the first rival's path: the rivals' paths share the way to the
  // finish, and one line keeps the player and each rival comparable.
  const std::vector<glm::vec3>* line = nullptr;
  float finish_at = 0.0f;
  std::vector<float> left;
  for (Ref<GameObject>& r : rivals) {
    GameObject* car = r.get_if();
    if (!car || !car->active_in_hierarchy()) continue;  // gone after the race ended
    const WaypointFollower* follower = car->get<WaypointFollower>();
    if (!follower || follower->points.size() < 2) continue;
    // The first usable rival fixes the line and the finish's place on it; later rivals need a
    // follower with points too, but are measured on this line.
    if (!line) {
      line = &follower->points;
      finish_at = distance_along(*line, goal->position());
    }
    // Metres still to go, so the smaller value leads; it turns negative beyond the finish.
    left.push_back(finish_at - distance_along(*line, car->position()));
  }
  if (!line) return;
  const float mine = finish_at - distance_along(*line, me->position());
  int ahead = 0;
  float nearest_ahead = std::numeric_limits<float>::max();
  float nearest_behind = std::numeric_limits<float>::max();
  for (float l : left) {
    // A rival level with the player counts as behind. With rivals at 80 and 120 and the player at
    // 100, one is ahead, the place is "2nd / 3" and the gap shown is 20 m.
    if (l < mine) {
      ++ahead;
      nearest_ahead = std::min(nearest_ahead, mine - l);
    } else {
      nearest_behind = std::min(nearest_behind, l - mine);
    }
  }
  position = ahead + 1;
  std::string where = ordinal(position);
  where += " / ";
  where += std::to_string(left.size() + 1);
  set_text(place, where);
  std::string between;
  if (ahead > 0) {
    gap_metres = nearest_ahead;
    between = "CAR AHEAD ";
    between += metres(gap_metres);
  } else {
    // A set line means `left` has at least one entry, and with none ahead they are all behind, so
    // nearest_behind holds a real gap and not its starting maximum.
    gap_metres = nearest_behind;
    between = "YOU LEAD BY ";
    between += metres(gap_metres);
  }
  set_text(gap, between);
  set_text(to_go, metres(mine));
}

}  // namespace rc
