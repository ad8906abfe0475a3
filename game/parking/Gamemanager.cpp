/*
 * Runs a parking level from set-up to exit. One live manager is registered in the session;
 * on_start reads the saved level, car and volumes and switches the matching objects on. Play then
 * ends in GameCompleat or Gamefail, and the buttons leave by saving a level number where needed
 * and loading a scene, whose own on_start reads the choice back. Pausing stops time and sound, so
 * the ways out set the time scale to 1 again.
 */
#include "game/parking/Gamemanager.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/reward_targets.hpp"
#include "game/core/saved_keys.hpp"
#include "game/parking/Cam_Move_Anim.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {

// The engine-start sequence of a level's car hides the start button of the level being played.
void hide_start_button_on_engine_start(VehicleController& vehicle) {
  // Captures nothing and looks the manager up when the engine starts, so the handler never holds
  // on to a manager from an earlier scene.
  vehicle.on_engine_start = [](VehicleController& car) {
    Engine& e = car.engine();
    if (e.prefs().get_int(key::Mode) != mode_parking) return;
    guarded([&] { e.session().get<GamemanagerShared>().instance->StartButton->set_active(false); });
  };
}

}  // namespace

// Raises the unlocked level and never lowers it. With 3 unlocked, finishing level 3 stores 4 if
// the table goes that far, while replaying level 2 changes nothing. Finishing the last level
// stores at most parking_level_count.
void unlock_parking_level(Prefs& prefs, int level) {
  const int unlocked = prefs.get_int(key::LevelCompletedparking);
  if (unlocked < level + 1 && unlocked < parking_level_count) {
    prefs.set_int(key::LevelCompletedparking, std::min(level + 1, parking_level_count));
  }
}

TypeInfo Gamemanager::reflect() {
  TypeInfo info = TypeBuilder<Gamemanager>("Gamemanager")
                      .field("panelGameCompleat", &Gamemanager::panelGameCompleat)
                      .field("panelGamePaus", &Gamemanager::panelGamePaus)
                      .field("panelGamefail", &Gamemanager::panelGamefail)
                      .field("panelGamePlay", &Gamemanager::panelGamePlay)
                      .field("levelGameobj", &Gamemanager::levelGameobj)
                      .field("RACam", &Gamemanager::RACam)
                      .field("DriveCam", &Gamemanager::DriveCam)
                      .field("fireWork", &Gamemanager::fireWork)
                      .field("fireWork2", &Gamemanager::fireWork2)
                      .field("leverNum", &Gamemanager::leverNum)
                      .field("player", &Gamemanager::player)
                      .field("collectionSound", &Gamemanager::collectionSound)
                      .field("audioS", &Gamemanager::audioS)
                      .field("music", &Gamemanager::music)
                      .field("cointext", &Gamemanager::cointext)
                      .field("coincmpletetext", &Gamemanager::coincmpletetext)
                      .field("s2", &Gamemanager::s2)
                      .field("SkipPanel", &Gamemanager::SkipPanel)
                      .field("StartButton", &Gamemanager::StartButton)
                      .field("nextbtn50", &Gamemanager::nextbtn50)
                      .field("skipbtn", &Gamemanager::skipbtn)
                      .field("hornn", &Gamemanager::hornn)
                      .field("height", &Gamemanager::height)
                      .field("level", &Gamemanager::level)
                      .field("gameOver", &Gamemanager::gameOver)
                      .field("NewTarget", &Gamemanager::NewTarget)
                      .field("c", &Gamemanager::c)
                      .field("showads", &Gamemanager::showads)
                      .op("collected", &Gamemanager::collected)
                      .op("GameCompleat", &Gamemanager::GameCompleat)
                      .op("Gamefail", &Gamemanager::Gamefail)
                      .op("Skiped", &Gamemanager::Skiped)
                      .op("ClickPause", &Gamemanager::ClickPause)
                      .op("clickResume", &Gamemanager::clickResume)
                      .op("clickRestare", &Gamemanager::clickRestare)
                      .op("clickReset", &Gamemanager::clickReset)
                      .op("clickHome", &Gamemanager::clickHome)
                      .op("clickNext", &Gamemanager::clickNext)
                      .op("skipLevel", &Gamemanager::skipLevel)
                      .op("showAD", &Gamemanager::showAD)
                      .op("horn", &Gamemanager::horn)
                      .op("horn2", &Gamemanager::horn2)
                      .op("SkipCameraAnim", &Gamemanager::SkipCameraAnim)
                      .build();
  return info;
}

GamemanagerShared& Gamemanager::shared() const { return engine().session().get<GamemanagerShared>(); }
bool Gamemanager::is_instance() const { return shared().instance.get_if() == this; }

// ---- creation, scene start, frame ----

void Gamemanager::on_create() {
  // The first manager stays. A duplicate returns before registering itself, so the session and the
  // reward target keep pointing at the live one; once the old reference is invalid, a new manager
  // takes its place.
  if (shared().instance.valid()) {
    engine().destroy(object());
    return;
  }
  shared().instance = this;
  engine().session().get<RewardTargets>().parking = this;
}

void Gamemanager::on_start() {
  // A duplicate is on its way out; it must not set up the level of the live manager.
  if (!is_instance()) return;
  // Goes through the whole car list, so the handler is in place before the chosen car is activated
  // below. Empty entries and cars without a controller are passed over.
  for (Ref<GameObject>& car : player)
    if (auto* vehicle = car.get_if() ? car->get<VehicleController>() : nullptr) hide_start_button_on_engine_start(*vehicle);
  guarded([&] {
    Prefs& prefs = engine().prefs();
    engine().time().set_scale(1.0f);
    level = prefs.get_int(key::Parking);
    // A level no table row holds (a missing key reads 0) would leave an empty lot: play the
    // nearest real level instead, leaving the saved choice as it is.
    if (level < 1 || level > parking_level_count) {
      const int played = std::clamp(level, 1, parking_level_count);
      log().warning("parking level " + std::to_string(level) + " does not exist; playing level " +
                    std::to_string(played));
      // From here on the member counts: completion, unlocking and Next all use it instead of the
      // saved number.
      level = played;
    }
    leverNum->text = std::to_string(level);
    // Levels count from 1 and the list from 0, so level 3 is entry 2.
    at(levelGameobj, level - 1)->set_active(true);
    // The saved car is used as a list index as it stands, so a missing key picks the first car.
    at(player, prefs.get_int(key::Cars))->set_active(true);
    // Two saved volumes are in play: CurVol sets the music source, while musicVol, despite its
    // name, sets the master volume.
    const float sound = level_volume(prefs, key::CurVol);
    if (sound != 0.0f) {
      music->volume = sound;
    } else {
      music->mute = true;
    }
    engine().audio().set_master_volume(level_volume(prefs, key::musicVol));
  });
}

// Moves the camera only in the live manager, while gameOver is set and neither end panel is up.
void Gamemanager::update() {
  if (!is_instance() || !gameOver) return;
  guarded([&] {
    if (panelGamefail->active_self() || panelGameCompleat->active_self()) return;
    GameObject& cam = *RACam;
    const glm::vec3 target = NewTarget->position();
    const glm::vec3 aim = target + glm::vec3(0.0f, height, 0.0f);
    // The share of the remaining way covered this frame: 0.02 s moves the camera 2% closer, so it
    // slows as it nears. The cap at 1 keeps a frame longer than a second from overshooting.
    const float t = std::clamp(engine().time().delta(), 0.0f, 1.0f);
    const glm::vec3 p = cam.position();
    cam.set_position(p + (aim - p) * t);
    cam.look_at(target);
  });
}

// Only the registered manager clears the entry; a duplicate being destroyed must leave the live
// one's registration alone.
void Gamemanager::on_destroy() {
  if (Ref<Component>& target = engine().session().get<RewardTargets>().parking; target.get_if() == this) target.reset();
}

// ---- the run ----

void Gamemanager::collected() {
  guarded([&] {
    audioS->play_one_shot(collectionSound);
    // Coins stay in c until GameCompleat adds them to the cash, so a failed or skipped run pays
    // nothing.
    c += coins_per_star;
    cointext->text = std::to_string(c);
  });
}

void Gamemanager::GameCompleat() {
  guarded([&] {
    Prefs& prefs = engine().prefs();
    log().info("Level Completed Was ==== " + std::to_string(level));
    music->stop();
    s2->play();
    panelGameCompleat->set_active(true);
    coincmpletetext->text = std::to_string(c);
    add_cash(prefs, c);
    panelGamePlay->set_active(false);
    unlock_parking_level(prefs, level);
    // The level being played, not the saved choice: they differ only when the saved one was out
    // of range, and then there is no next level to offer from the last one either.
    if (level == parking_level_count) nextbtn50->set_active(false);
    // Limits the two ads to one showing per manager, however often this runs.
    if (!showads) {
      ads_instance(engine()).ShowInterstitial();
      ads_instance(engine()).ShowLargeBanner();
      showads = true;
    }
  });
}

void Gamemanager::Gamefail() {
  guarded([&] {
    panelGamefail->set_active(true);
    panelGamePlay->set_active(false);
    music->stop();
    // Counted in the session and not in the manager, so failures add up across scene reloads.
    int& skip = shared().skip;
    ++skip;
    // Offers the skip button when the count reaches 3, 6, 9 and so on.
    if (skip % 3 == 0) skipbtn->set_active(true);
    ads_instance(engine()).ShowInterstitial();
    ads_instance(engine()).ShowLargeBanner();
  });
}

// Unlocks the next level as a win would, but without the payout or the complete panel.
void Gamemanager::Skiped() {
  guarded([&] {
    Prefs& prefs = engine().prefs();
    engine().time().set_scale(1.0f);
    unlock_parking_level(prefs, level);
    if (level >= parking_level_count) {
      // There is no level after the last: go home, where every level is open, rather than save
      // a level number no table row holds.
      engine().audio().set_master_volume(level_volume(prefs, key::musicVol));
      engine().scenes().load("MainMenu");
      ads_instance(engine()).HideLargeBanner();
      return;
    }
    // Has to be saved before the load, because the reloaded scene's on_start takes its level from
    // this key.
    prefs.set_int(key::Parking, level + 1);
    engine().scenes().load(engine().scenes().active_index());
    // The failure panel's large banner would stay over the next level's steering wheel until
    // a pause; the skip leaves the panel as Next does, so it takes the banner down as Next does.
    ads_instance(engine()).HideLargeBanner();
  });
}

// ---- pause ----

void Gamemanager::ClickPause() {
  guarded([&] {
    panelGamePaus->set_active(true);
    panelGamePlay->set_active(false);
    engine().time().set_scale(0.0f);
    music->stop();
    // The old volume need not be remembered, since resuming reads it from the saved setting.
    if (engine().audio().master_volume() != 0.0f) engine().audio().set_master_volume(0.0f);
    ads_instance(engine()).ShowLargeBanner();
  });
}

void Gamemanager::clickResume() {
  guarded([&] {
    engine().time().set_scale(1.0f);
    panelGamePaus->set_active(false);
    panelGamePlay->set_active(true);
    music->play();
    engine().audio().set_master_volume(level_volume(engine().prefs(), key::musicVol));
    ads_instance(engine()).HideLargeBanner();
  });
}

// ---- leaving or reloading ----

void Gamemanager::clickRestare() {
  // The saved level is left alone, so the same one is played again. Here and in clickReset the
  // scale goes back to 1 because a pause may have left it at 0.
  guarded([&] {
    engine().time().set_scale(1.0f);
    // The reloaded scene's set-up restores it.
    if (engine().audio().master_volume() != 0.0f) engine().audio().set_master_volume(0.0f);
    engine().scenes().load(engine().scenes().active_name());
    ads_instance(engine()).HideLargeBanner();
  });
}

void Gamemanager::clickReset() {
  guarded([&] {
    engine().time().set_scale(1.0f);
    engine().scenes().load(engine().scenes().active_index());
    ads_instance(engine()).HideLargeBanner();
  });
}

void Gamemanager::clickHome() {
  guarded([&] {
    engine().time().set_scale(1.0f);
    // A pause may have set the master volume to 0, and it must not stay muted in the menu.
    engine().audio().set_master_volume(level_volume(engine().prefs(), key::musicVol));
    engine().scenes().load("MainMenu");
    ads_instance(engine()).HideLargeBanner();
  });
}

// Counts on from the level played: if the saved number was 0 and level 1 was played, this stores
// 2. There is no upper check here; GameCompleat hides the button on the last level, and on_start
// brings a number out of range back into it.
void Gamemanager::clickNext() {
  guarded([&] {
    engine().time().set_scale(1.0f);
    engine().prefs().set_int(key::Parking, level + 1);
    engine().scenes().load(engine().scenes().active_index());
    ads_instance(engine()).HideLargeBanner();
  });
}

void Gamemanager::skipLevel() {
  // Only asks for the rewarded video; the step to the next level is made in Skiped.
  guarded([&] { ads_instance(engine()).ShowRewardBasedVideo(2); });
}

void Gamemanager::showAD() {
  guarded([&] {
    ads_instance(engine()).ShowInterstitial();
    ads_instance(engine()).HideLargeBanner();
  });
}

// ---- other buttons ----

void Gamemanager::horn() {
  guarded([&] { hornn->play(); });
}

void Gamemanager::horn2() {
  // Cuts off the sound that horn started on the same source.
  guarded([&] { hornn->stop(); });
}

void Gamemanager::SkipCameraAnim() {
  // Ends the flight by the same method as its last waypoint, so the skip panel goes and the play
  // panel appears either way.
  guarded([&] { engine().session().get<Cam_Move_AnimShared>().instance->stopCam(); });
}

}  // namespace rc
