/*
 * Switches the scene from hose to driving controls, shows the complete panel and lets the
 * manager's LevelComplete finish the job.
 */
#include "game/missions/fire_end.hpp"

#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/Level9.hpp"
#include "game/missions/mission_ends.hpp"

namespace rc {

void end_firefighting(GameManager& gm, Level9& lv, GameObject& pipe, ParticleSystem& water) {
  Engine& e = gm.engine();
  // level12 calls in from a delayed invoke, so the level may have ended meanwhile; then nothing
  // below may run.
  if (level_completed(e) || level_failed(e)) return;
  gm.hud_Canvas->set_active(false);
  gm.drive_Canvas->set_active(false);
  gm.CompletePanel->set_active(true);
  pipe.set_active(false);
  water.stop();
  lv.firecontrol1->set_active(false);
  lv.firecontrol2->set_active(false);
  lv.firecontrol3->set_active(false);
  lv.carControls->set_active(true);
  e.audio().set_master_volume(0.0f);
  // Pay, unlock and stop the countdown as every other completion does.
  gm.LevelComplete();
}

}  // namespace rc
