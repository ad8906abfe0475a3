/*
 * Runs one trigger gate in a chain. Entering it takes one off a counter kept in the session, plays
 * a sound and swaps this gate for the next, while update copies the counter to the text.
 */
#include "game/missions/checkpoints.hpp"

#include <string>

#include "engine/engine.hpp"
#include "game/missions/mission_shared.hpp"

namespace rc {

TypeInfo checkpoints::reflect() {
  TypeInfo info = TypeBuilder<checkpoints>("checkpoints")
                      .field("nextopen", &checkpoints::nextopen)
                      .field("checkpoint_text", &checkpoints::checkpoint_text)
                      .field("text", &checkpoints::text)
                      .field("source", &checkpoints::source)
                      .build();
  info.fields.push_back({"no", [](Component& c) { return field_value(c.engine().session().get<checkpointsShared>().no); }});
  return info;
}

void checkpoints::on_start() { checkpoint_text->set_active(true); }

void checkpoints::update() { text->text = std::to_string(engine().session().get<checkpointsShared>().no); }

void checkpoints::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag("Player")) return;
  // Held by reference, so both writes below land in the session.
  int& no = engine().session().get<checkpointsShared>().no;
  no -= 1;
  source->play();
  nextopen->set_active(true);
  object().set_active(false);
  // Tests below zero, not zero: from 6 the sixth gate leaves 0, and a seventh gives -1 and
  // restores 6.
  if (no < 0) {
    checkpoint_text->set_active(false);
    no = full_course;
  }
  log().info(std::to_string(no));
}

}  // namespace rc
