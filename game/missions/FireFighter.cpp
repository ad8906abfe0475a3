/*
 * Shrinks three fire emitters while water stays in the trigger, then ends the level once. Contact
 * with a WaterPipe schedules partical, which stops the emitters; a later contact sees that the
 * first one no longer emits and schedules wait, which calls end_firefighting. The checker flag in
 * the session keeps that ending from being scheduled twice.
 */
#include "game/missions/FireFighter.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/Level9.hpp"
#include "game/missions/fire_end.hpp"
#include "game/missions/mission_shared.hpp"

namespace rc {

TypeInfo FireFighter::reflect() {
  TypeInfo info = TypeBuilder<FireFighter>("FireFighter")
                      .field("p", &FireFighter::p)
                      .field("p1", &FireFighter::p1)
                      .field("p2", &FireFighter::p2)
                      .field("water", &FireFighter::water)
                      .field("gm", &FireFighter::gm)
                      .field("pipe", &FireFighter::pipe)
                      .field("lv", &FireFighter::lv)
                      .op("partical", &FireFighter::partical)
                      .op("wait", &FireFighter::wait)
                      .build();
  // The flag lives in the session and not in the component, so its getter goes through the engine.
  info.fields.push_back(
      {"checker", [](Component& c) { return field_value(c.engine().session().get<FireFighterShared>().checker); }});
  return info;
}

// A second play of a fire level in one run must be able to end again.
void FireFighter::on_start() { engine().session().get<FireFighterShared>().checker = false; }

void FireFighter::on_trigger_stay(GameObject& other) {
  if (other.compare_tag("WaterPipe")) {
    // The floor keeps the limit from going negative: 1 becomes 0, and 0 stays 0.
    for (ParticleSystem* fire : {&p.get(), &p1.get(), &p2.get()}) fire->max_particles = std::max(0, fire->max_particles - 1);
    // Asked for on each contact with water; a repeated run only stops the same three emitters
    // again.
    invoke("partical", 5.0f);
  }
  // This check runs for whatever stays in the trigger, water or not, but it does need a contact
  // after the emitter has stopped.
  bool& checker = engine().session().get<FireFighterShared>().checker;
  if (!p->emitting && !checker) {
    invoke("wait", 2.0f);
    checker = true;
  }
}

void FireFighter::partical() {
  p->stop();
  p1->stop();
  p2->stop();
}

void FireFighter::wait() { end_firefighting(gm.get(), lv.get(), pipe.get(), water.get()); }

}  // namespace rc
