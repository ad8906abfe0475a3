/*
 * Runs a mission scene from its start to its ending. on_start reads the saved level and car, wakes
 * them, publishes this manager in the session and leaves the instructions on screen with the
 * driving canvases off; Instruction_Next then hands over control. From there the buttons pause,
 * resume, reload or leave, and objective scripts reach LevelComplete through the session's
 * Instance. Moving on to another level means saving its number and reloading the scene, so
 * on_start must set whatever a former play may have left in the session, the time scale or the
 * master volume.
 */
#include "game/missions/GameManager.hpp"

#include <algorithm>
#include <string>

#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/core/saved_keys.hpp"
#include "game/missions/mission_ends.hpp"
#include "game/missions/mission_shared.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {

// The engine-start sequence of a level's car hides the start button of the mission played.
void hide_start_button_on_engine_start(VehicleController& vehicle) {
  // The callback captures nothing and finds the manager through the session when the engine
  // starts, so it reaches the Instance set at that moment. Outside mission mode it leaves the
  // button alone.
  vehicle.on_engine_start = [](VehicleController& car) {
    Engine& e = car.engine();
    if (e.prefs().get_int(key::Mode) != mode_missions) return;
    guarded([&] { e.session().get<GameManagerShared>().Instance->StartButton->set_active(false); });
  };
}

// Puts a car on a start marker; a car already in the physics world is moved with its body.
void place_car(GameObject& car, const GameObject& marker) {
  const glm::vec3 at = marker.position();
  const glm::quat turn = marker.rotation();
  Rigidbody* body = car.get<Rigidbody>();
  // Only a body already in the physics world is teleported; otherwise setting the object's own
  // position and rotation is enough.
  if (body && body->in_world()) {
    body->teleport(at, turn);
  } else {
    car.set_position(at);
    car.set_rotation(turn);
  }
}

// Takes a pointer to the clip member and captures it by value, so the getter reads the length
// afresh from whichever component it is given.
FieldInfo clip_length(std::string name, AnimationClip GameManager::*clip) {
  return {std::move(name), [clip](Component& c) { return FieldValue{(static_cast<GameManager&>(c).*clip).length}; }};
}

}  // namespace

// Clamps at both ends: 0 or a negative number gives 1, and a number above mission_level_count
// gives mission_level_count.
int played_mission_level(int saved) { return std::clamp(saved, 1, mission_level_count); }

TypeInfo GameManager::reflect() {
  TypeInfo info = TypeBuilder<GameManager>("GameManager")
                      .field("Levels", &GameManager::Levels)
                      .field("FailPanel", &GameManager::FailPanel)
                      .field("CompletePanel", &GameManager::CompletePanel)
                      .field("FadeinScreen", &GameManager::FadeinScreen)
                      .field("Instruction_Panel", &GameManager::Instruction_Panel)
                      .field("hud_Canvas", &GameManager::hud_Canvas)
                      .field("drive_Canvas", &GameManager::drive_Canvas)
                      .field("pause_Panel", &GameManager::pause_Panel)
                      .field("LevelText", &GameManager::LevelText)
                      .field("start_Intructions", &GameManager::start_Intructions)
                      .field("Cars", &GameManager::Cars)
                      .build();
  // A clip reads as its length: the one thing the manager takes from it.
  info.fields.push_back(clip_length("Fadeinclip", &GameManager::Fadeinclip));
  // A second builder, so that Fadeinclip's entry falls between Cars and source, as in the class
  // declaration.
  TypeInfo rest = TypeBuilder<GameManager>("GameManager")
                      .field("source", &GameManager::source)
                      .field("positions", &GameManager::positions)
                      .field("abcc", &GameManager::abcc)
                      .field("StartButton", &GameManager::StartButton)
                      .field("btnnext", &GameManager::btnnext)
                      .field("showads", &GameManager::showads)
                      .field("lights", &GameManager::lights)
                      .field("lights_2", &GameManager::lights_2)
                      .field("lights_3", &GameManager::lights_3)
                      .field("hornn", &GameManager::hornn)
                      .op("Fadein", &GameManager::Fadein)
                      .op("Fadeinwait", &GameManager::Fadeinwait)
                      .op("Instruction_Next", &GameManager::Instruction_Next)
                      .op("onPause", &GameManager::onPause)
                      .op("onResume", &GameManager::onResume)
                      .op("Restart", &GameManager::Restart)
                      .op("home", &GameManager::home)
                      .op("orignalNext", &GameManager::orignalNext)
                      .op("LevelComplete", &GameManager::LevelComplete)
                      .op("horn", &GameManager::horn)
                      .op("horn2", &GameManager::horn2)
                      .op("showAD", &GameManager::showAD)
                      .build();
  for (FieldInfo& f : rest.fields) info.fields.push_back(std::move(f));
  // Replacing the list loses nothing, since the first builder registered no operations.
  info.operations = std::move(rest.operations);
  return info;
}

// ---- scene start ----

void GameManager::on_start() {
  Engine& e = engine();
  Prefs& prefs = e.prefs();
  for (Ref<GameObject>& car : Cars)
    if (auto* vehicle = car.get_if() ? car->get<VehicleController>() : nullptr) hide_start_button_on_engine_start(*vehicle);
  // A level no root stands for (a missing key reads 0) would leave an empty city with no car:
  // play the nearest real level instead, leaving the saved choice as it is.
  const int saved = prefs.get_int(key::Level);
  level_ = played_mission_level(saved);
  if (level_ != saved)
    log().warning("mission level " + std::to_string(saved) + " does not exist; playing level " + std::to_string(level_));
  // Likewise a car number no car has drives the nearest car rather than none.
  const int saved_car = prefs.get_int(key::Cars);
  // With three cars, a saved 5 drives car 2 and a saved -1 drives car 0. The empty case is kept
  // apart because the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  car_ = Cars.empty() ? saved_car : std::clamp(saved_car, 0, static_cast<int>(Cars.size()) - 1);
  if (car_ != saved_car)
    log().warning("car " + std::to_string(saved_car) + " does not exist; driving car " + std::to_string(car_));
  guarded([&] {
    source->volume = level_volume(prefs, key::CurVol);
    // Kept for later: pausing and completing set the master volume to 0, and onResume, Restart and
    // home bring it back from this value.
    abcc = level_volume(prefs, key::musicVol);
    e.audio().set_master_volume(abcc);
    e.time().set_scale(1.0f);
    GameManagerShared& shared = e.session().get<GameManagerShared>();
    // Published before the level root wakes below, because other scripts reach the manager through
    // this pointer.
    shared.Instance = this;
    LevelText->text = std::to_string(level_);
    // A course left half-driven must not shorten the next one.
    if (level_ == last_level) e.session().get<checkpointsShared>().no = 6;
    // Level 1 is index 0 in Levels, positions and start_Intructions alike, so the three lists must
    // keep the same order. Cars is indexed by car_ with no shift.
    const auto index = level_ - 1;
    at(Levels, index)->set_active(true);
    GameObject& car = *at(Cars, car_);
    // Placed before it is activated, so the car wakes on its start marker.
    place_car(car, *at(positions, index));
    car.set_active(true);
    Fadein();
    Instruction_Panel->set_active(true);
    for (Ref<GameObject>& page : start_Intructions) page->set_active(false);
    at(start_Intructions, index)->set_active(true);
    // No driving until the instructions are dismissed.
    hud_Canvas->set_active(false);
    drive_Canvas->set_active(false);
    e.time().set_target_frame_rate(60);
    // The flag belongs to the session and may still be set from a level completed earlier.
    shared.completecheck = false;
  });
}

// ---- fade-in and instructions ----

void GameManager::Fadein() {
  // Shows the overlay and schedules Fadeinwait to hide it after the clip's length. Cutscen calls
  // this too, so it can run more than once in a level.
  guarded([&] {
    FadeinScreen->set_active(true);
    invoke("Fadeinwait", Fadeinclip.length);
  });
}

void GameManager::Fadeinwait() {
  guarded([&] { FadeinScreen->set_active(false); });
}

void GameManager::Instruction_Next() {
  guarded([&] {
    Instruction_Panel->set_active(false);
    hud_Canvas->set_active(true);
    drive_Canvas->set_active(true);
    // Set only once the instructions are closed; LevelComplete clears it again.
    engine().session().get<CountdownScriptShared>().canCount = true;
  });
}

// ---- pause ----

void GameManager::onPause() {
  guarded([&] {
    // Stops game time. Each way out of the pause panel, onResume, Restart or home, must set the
    // scale back to 1.
    engine().time().set_scale(0.0f);
    hud_Canvas->set_active(false);
    drive_Canvas->set_active(false);
    pause_Panel->set_active(true);
    engine().audio().set_master_volume(0.0f);
    ads_instance(engine()).ShowLargeBanner();
  });
}

void GameManager::onResume() {
  guarded([&] {
    pause_Panel->set_active(false);
    hud_Canvas->set_active(true);
    drive_Canvas->set_active(true);
    engine().time().set_scale(1.0f);
    // Returns to the music volume read in on_start, not to whatever the master volume was just
    // before the pause.
    engine().audio().set_master_volume(abcc);
    // The field numbers do not follow the car numbers: car 1 has lights_3, car 2 lights_2.
    switch (car_) {
      // Switches off only the lights object that goes with the driven car; a car number above 2
      // changes nothing.
      case 0: lights->set_active(false); break;
      case 1: lights_3->set_active(false); break;
      case 2: lights_2->set_active(false); break;
      default: break;
    }
    ads_instance(engine()).HideLargeBanner();
  });
}

// ---- leaving or reloading (a load takes effect after this frame) ----

void GameManager::Restart() {
  guarded([&] {
    // A restart can come from the pause panel, where the scale is 0.
    engine().time().set_scale(1.0f);
    hud_Canvas->set_active(false);
    drive_Canvas->set_active(false);
    engine().audio().set_master_volume(abcc);
    if (level_ == last_level) engine().session().get<checkpointsShared>().no = 6;
    // The saved level is left as it is, so the reloaded scene plays the same one again.
    engine().scenes().load(engine().scenes().active_name());
    ads_instance(engine()).HideLargeBanner();
  });
}

void GameManager::home() {
  guarded([&] {
    engine().time().set_scale(1.0f);
    engine().scenes().load("MainMenu");
    engine().audio().set_master_volume(abcc);
    ads_instance(engine()).HideLargeBanner();
  });
}

void GameManager::orignalNext() {
  guarded([&] {
    CompletePanel->set_active(false);
    // No upper check: the button is hidden on the last level.
    engine().prefs().set_int(key::Level, level_ + 1);
    // The same scene serves the next level: after level 3 the saved number is 4, and on_start of
    // the reloaded scene wakes the root at index 3.
    engine().scenes().load(engine().scenes().active_index());
    ads_instance(engine()).HideLargeBanner();
  });
}

// ---- completion ----

void GameManager::LevelComplete() {
  guarded([&] {
    Engine& e = engine();
    if (level_failed(e)) return;  // the first ending stands
    Prefs& prefs = e.prefs();
    e.audio().set_master_volume(0.0f);
    if (level_ == last_level) btnnext->set_active(false);
    // Replaying an earlier level unlocks nothing; the count stops at the last level.
    const int unlocked = prefs.get_int(key::LevelCompleted);
    // The count rises by one at most, and only when the level played has reached it. With a count
    // of 4, finishing level 3 leaves it at 4 and finishing level 4 makes it 5. A count of 9 can
    // still become 10, but 10 fails the second test and stays.
    if (unlocked <= level_ && unlocked <= last_level - 1) prefs.set_int(key::LevelCompleted, unlocked + 1);
    // Paid on replays of earlier levels too, whether or not the count above rose.
    add_cash(prefs, completion_cash);
    e.session().get<CountdownScriptShared>().canCount = false;
    hud_Canvas->set_active(false);
    drive_Canvas->set_active(false);
    e.session().get<GameManagerShared>().completecheck = true;
    CompletePanel->set_active(true);
    // The flag starts false with each new manager and is set here, so repeated completions in one
    // scene ask for one interstitial.
    if (!showads) {
      ads_instance(engine()).ShowInterstitial();
      showads = true;
    }
  });
}

// ---- other buttons ----

void GameManager::horn() {
  guarded([&] { hornn->play(); });
}

void GameManager::horn2() {
  guarded([&] { hornn->stop(); });
}

// Leaves showads untouched, so an interstitial asked for here does not use up the one at
// completion.
void GameManager::showAD() {
  guarded([&] {
    ads_instance(engine()).ShowInterstitial();
    ads_instance(engine()).HideLargeBanner();
  });
}

}  // namespace rc
