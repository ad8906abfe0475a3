/*
 * Runs the level's countdown as a fill bar that moves only while the session's canCount flag is
 * set. Near the end it enables the warning sound, and at full it swaps the driving canvas for the
 * fail panel, freezes the player and mutes the audio.
 */
#include "game/missions/CountdownScript.hpp"

#include "engine/engine.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/mission_ends.hpp"
#include "game/missions/mission_shared.hpp"

namespace rc {

TypeInfo CountdownScript::reflect() {
  TypeInfo info = TypeBuilder<CountdownScript>("CountdownScript")
                      .field("Timeer", &CountdownScript::Timeer)
                      .field("timer", &CountdownScript::timer)
                      .field("img", &CountdownScript::img)
                      .field("aud", &CountdownScript::aud)
                      .build();
  info.fields.push_back(
      {"canCount", [](Component& c) { return field_value(c.engine().session().get<CountdownScriptShared>().canCount); }});
  return info;
}

void CountdownScript::on_start() {
  Timeer->set_active(true);
  // The flag lives in the session, not in this component, so it is cleared here before counting
  // can begin.
  engine().session().get<CountdownScriptShared>().canCount = false;
}

void CountdownScript::update() {
  Engine& e = engine();
  if (!e.session().get<CountdownScriptShared>().canCount) return;
  // A paused game keeps its time: the bar counts frames, so it must not count paused ones.
  if (e.time().scale() == 0.0f) return;
  // The step is per frame, not per second: with timer 1 the bar fills in about 334 frames. timer
  // must not be zero.
  img->set_fill_amount(img->fill_amount() + 0.003f / timer);
  if (img->fill_amount() > 0.95f) {
    log().info("workingasfad");
    aud->set_enabled(true);
  } else {
    aud->set_enabled(false);
  }
  GameManagerShared& shared = e.session().get<GameManagerShared>();
  if (img->fill_amount() == 1.0f && !shared.completecheck) {
    // Must come after the threshold check above, which has just enabled the sound in this same
    // frame.
    aud->set_enabled(false);
    shared.Instance->drive_Canvas->set_active(false);
    shared.Instance->FailPanel->set_active(true);
    freeze(tagged(e, "Player"));
    e.audio().set_master_volume(0.0f);
  }
}

}  // namespace rc
