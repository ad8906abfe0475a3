/*
 * Runs the main menu: moves between its panels, sells and paints cars, unlocks levels and starts
 * one. Button methods change panels and write choices to Prefs, where Startloading later finds the
 * mode. update copies the stored state back to the screen every frame, so a purchase or a reward
 * needs no refresh call of its own. The index i is the car on display, which buying and painting
 * act on. One controller is the session's live instance; start and update do nothing in a
 * duplicate.
 */
#include "game/menu/gui.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/reward_targets.hpp"
#include "packages/orbit/orbit_camera.hpp"

namespace rc {

namespace {

// The first n buttons of a list are playable. The count is read again at every step and the
// loop stops at the list's last button, so a count above the list unlocks the whole list.
template <class CountFn>
void unlock_first(std::vector<Ref<Button>>& buttons, std::vector<Ref<GameObject>>& locks, CountFn count) {
  // The two lists run in parallel: entry k of locks covers button k. A count of 3 unlocks indices
  // 0, 1 and 2.
  for (int k = 0; k < static_cast<int>(buttons.size()) && k <= count() - 1; ++k) {
    at(buttons, k)->interactable = true;
    at(locks, k)->set_active(false);
  }
}

}  // namespace

// Operation names are a contract with callers by name: the ad manager delivers its reward through
// "RewardPanel", so renaming that string would cut the reward off.
TypeInfo gui::reflect() {
  TypeInfo info = TypeBuilder<gui>("gui")
      .field("MainMenu_Panel", &gui::MainMenu_Panel)
      .field("Garrage_Panel", &gui::Garrage_Panel)
      .field("Mode_panel", &gui::Mode_panel)
      .field("level_Panel", &gui::level_Panel)
      .field("Parking_panel", &gui::Parking_panel)
      .field("Loading_Bar", &gui::Loading_Bar)
      .field("level", &gui::level)
      .field("Locked", &gui::Locked)
      .field("levelparking", &gui::levelparking)
      .field("Locked_Parking", &gui::Locked_Parking)
      .field("Cash", &gui::Cash)
      .field("rewardPanel", &gui::rewardPanel)
      .field("quit", &gui::quit)
      .field("i", &gui::i)
      .field("Car", &gui::Car)
      .field("Lock", &gui::Lock)
      .field("buybtn", &gui::buybtn)
      .field("GarageNextbtn", &gui::GarageNextbtn)
      .field("textcar1", &gui::textcar1)
      .field("textcar2", &gui::textcar2)
      .field("slider_speed", &gui::slider_speed)
      .field("slider_brake", &gui::slider_brake)
      .field("slider_control", &gui::slider_control)
      .field("color1", &gui::color1)
      .field("color2", &gui::color2)
      .field("color3", &gui::color3)
      .field("lockredimage", &gui::lockredimage)
      .field("lockredimage_1", &gui::lockredimage_1)
      .field("lockgreenimage", &gui::lockgreenimage)
      .field("lockgreenimage_2", &gui::lockgreenimage_2)
      .field("lockblueimage_1", &gui::lockblueimage_1)
      .field("lockblueimage_2", &gui::lockblueimage_2)
      .field("lockyellowimage", &gui::lockyellowimage)
      .field("lockyellowimage_1", &gui::lockyellowimage_1)
      .field("lockyellowimage_2", &gui::lockyellowimage_2)
      .field("lockwhiteimage", &gui::lockwhiteimage)
      .field("lockwhiteimage_1", &gui::lockwhiteimage_1)
      .field("lockwhiteimage_2", &gui::lockwhiteimage_2)
      .field("lockpurpleimage", &gui::lockpurpleimage)
      .field("lockpurpleimage_1", &gui::lockpurpleimage_1)
      .field("lockpurpleimage_2", &gui::lockpurpleimage_2)
      .field("car_mat1", &gui::car_mat1)
      .field("car_mat2", &gui::car_mat2)
      .field("car_mat3", &gui::car_mat3)
      .field("car_1", &gui::car_1)
      .field("car_2", &gui::car_2)
      .field("car_3", &gui::car_3)
      .field("NotEnoughPanel", &gui::NotEnoughPanel)
      .field("cam", &gui::cam)
      .field("campPosition", &gui::campPosition)
      .field("gualitylow", &gui::gualitylow)
      .field("gualitymedium", &gui::gualitymedium)
      .field("gualityhigh", &gui::gualityhigh)
      .op("next", &gui::next)
      .op("SelectCareer", &gui::SelectCareer)
      .op("SelectParking", &gui::SelectParking)
      .op("SelectLevel", &gui::SelectLevel)
      .op("SelectParkingLevel", &gui::SelectParkingLevel)
      .op("showAD", &gui::showAD)
      .op("HideAD", &gui::HideAD)
      .op("showRewardedVideo", &gui::showRewardedVideo)
      .op("openurl", &gui::openurl)
      .op("yesQuit", &gui::yesQuit)
      .op("RewardPanel", &gui::RewardPanel)
      .op("unlocklevel", &gui::unlocklevel)
      .op("OnGarrage", &gui::OnGarrage)
      .op("OnGarrageBack", &gui::OnGarrageBack)
      .op("CarChangeNext", &gui::CarChangeNext)
      .op("CarChangePrevious", &gui::CarChangePrevious)
      .op("Buycar", &gui::Buycar)
      .op("buy_colorred", &gui::buy_colorred)
      .op("buy_colorgreen", &gui::buy_colorgreen)
      .op("buy_colorblue", &gui::buy_colorblue)
      .op("buy_coloryellow", &gui::buy_coloryellow)
      .op("buy_colorwhite", &gui::buy_colorwhite)
      .op("buy_colorpurple", &gui::buy_colorpurple)
      .op("red", &gui::red)
      .op("green", &gui::green)
      .op("blue", &gui::blue)
      .op("yellow", &gui::yellow)
      .op("white", &gui::white)
      .op("purple", &gui::purple)
      .op("qualitysettinglow", &gui::qualitysettinglow)
      .op("qualitysettingmedium", &gui::qualitysettingmedium)
      .op("qualitysettinghigh", &gui::qualitysettinghigh)
      .build();
  return info;
}

guiShared& gui::shared() const { return engine().session().get<guiShared>(); }
bool gui::is_instance() const { return shared().instance.get_if() == this; }

// ---- creation, start, frame ----

void gui::on_create() {
  // The first live controller registers itself and becomes the menu's reward target; a later one
  // asks for its own object to be destroyed instead, and its on_start and update then return
  // early.
  if (!shared().instance.valid()) {
    shared().instance = this;
    engine().session().get<RewardTargets>().menu = this;
  } else {
    engine().destroy(object());
  }
  Prefs& prefs = engine().prefs();
  // First run: one playable level in each mode. An existing count is left alone.
  if (!prefs.has_key(key::LevelCompleted)) prefs.set_int(key::LevelCompleted, 1);
  if (!prefs.has_key(key::LevelCompletedparking)) prefs.set_int(key::LevelCompletedparking, 1);
}

void gui::on_start() {
  // A duplicate is on its way out; it must not drive the panels of the live controller.
  if (!is_instance()) return;
  unlocklevel();
  // Must set i before the first update: update_garage writes i to "Cars" each frame and would
  // otherwise overwrite the saved choice with the starting value.
  guarded([&] { show_saved_car(); });
  guarded([&] { set_quality_toggles(); });
  guarded([&] { ads_instance(engine()).ShowSmallBanner(); });
}

void gui::update() {
  if (!is_instance()) return;
  guarded([&] {
    // Read fresh each frame, so every change to the balance shows without a notification.
    const std::string cash = std::to_string(engine().prefs().get_int(key::Cash));
    for (Ref<Text>& label : Cash) label->text = cash;
  });
  guarded([&] { update_garage(); });
}

void gui::on_destroy() {
  // Cleared only by its owner, so a duplicate's destruction does not unhook the live controller's
  // rewards.
  if (Ref<Component>& target = engine().session().get<RewardTargets>().menu; target.get_if() == this) target.reset();
}

// Only unlocks and does not lock a level again. on_start calls it, and it can be called again by
// name after progress changes.
void gui::unlocklevel() {
  guarded([&] {
    Prefs& prefs = engine().prefs();
    // A stored count below 1 (or of the wrong kind) would lock every level; the first level of
    // each mode is always playable. Nothing is written back.
    unlock_first(level, Locked, [&] { return std::max(1, prefs.get_int(key::LevelCompleted)); });
    unlock_first(levelparking, Locked_Parking, [&] { return std::max(1, prefs.get_int(key::LevelCompletedparking)); });
  });
}

// ---- the way through the menu ----

void gui::next() {
  guarded([&] {
    Mode_panel->set_active(true);
    Garrage_Panel->set_active(false);
  });
}

void gui::SelectCareer() {
  guarded([&] {
    // Startloading reads this to choose the scene: missions open "SampleScene 1", parking
    // "SampleScene 2".
    engine().prefs().set_int(key::Mode, mode_missions);
    Mode_panel->set_active(false);
    level_Panel->set_active(true);
  });
}

void gui::SelectParking() {
  guarded([&] {
    engine().prefs().set_int(key::Mode, mode_parking);
    Mode_panel->set_active(false);
    Parking_panel->set_active(true);
  });
}

void gui::SelectLevel(int chosen) {
  guarded([&] {
    // A level outside the mode's range would reach the level scene as a level that does not
    // exist: refuse it here, before anything is written.
    if (chosen < 1 || chosen > mission_level_count) {
      log().warning("gui: mission level " + std::to_string(chosen) + " does not exist; ignored");
      return;
    }
    // Stored before the loading panel opens, since the loader on it leads to the scene that needs
    // the number.
    engine().prefs().set_int(key::Level, chosen);
    level_Panel->set_active(false);
    Loading_Bar->set_active(true);
    ads_instance(engine()).HideSmallBanner();
    ads_instance(engine()).ShowInterstitial();
  });
}

void gui::SelectParkingLevel(int chosen) {
  guarded([&] {
    // Parking has 40 levels against 10 missions, so 40 passes here while 0 and 41 are refused.
    if (chosen < 1 || chosen > parking_level_count) {
      log().warning("gui: parking level " + std::to_string(chosen) + " does not exist; ignored");
      return;
    }
    engine().prefs().set_int(key::Parking, chosen);
    Parking_panel->set_active(false);
    Loading_Bar->set_active(true);
    ads_instance(engine()).HideSmallBanner();
    ads_instance(engine()).ShowInterstitial();
  });
}

void gui::showAD() {
  guarded([&] {
    ads_instance(engine()).ShowLargeBanner();
    ads_instance(engine()).HideSmallBanner();
  });
}

void gui::HideAD() {
  guarded([&] {
    ads_instance(engine()).HideLargeBanner();
    ads_instance(engine()).ShowSmallBanner();
  });
}

void gui::showRewardedVideo() {
  // No cash is paid here. The ad manager calls RewardPanel on the registered target once a reward
  // is due.
  guarded([&] { ads_instance(engine()).ShowRewardBasedVideo(0); });
}

void gui::openurl(std::string url) {
  guarded([&] { engine().app().open_url(url); });
}

void gui::yesQuit() {
  guarded([&] { engine().app().quit(); });
}

void gui::RewardPanel() {
  // Credited first, so the payment does not depend on the panel or the banners. add_cash stops at
  // the int limit instead of wrapping.
  add_cash(engine().prefs(), reward_cash);
  rewardPanel->set_active(false);
  HideAD();
}

// ---- garage ----

void gui::set_orbit(bool on) { cam->object().need<OrbitCamera>().set_enabled(on); }

void gui::OnGarrage() {
  guarded([&] {
    Garrage_Panel->set_active(true);
    MainMenu_Panel->set_active(false);
    set_orbit(true);
    // adsshow lives in the session, not in this object, so a reloaded menu remembers that the
    // interstitial was already asked for.
    if (shared().adsshow == 0) {
      ads_instance(engine()).ShowInterstitial();
      shared().adsshow = 1;
    }
  });
}

void gui::OnGarrageBack() {
  guarded([&] {
    Garrage_Panel->set_active(false);
    MainMenu_Panel->set_active(true);
    // The orbit goes off before the camera is put back, so the menu pose set below is the one that
    // stays.
    set_orbit(false);
    GameObject& camera = cam->object();
    camera.set_position(campPosition->position());
    camera.set_rotation(campPosition->rotation());
  });
}

void gui::show_car(int index) {
  for (Ref<GameObject>& model : Car) model->set_active(false);
  at(Car, index)->set_active(true);
}

void gui::CarChangeNext() {
  guarded([&] {
    // Wraps at the end: with three cars 0, 1, 2 is followed by 0.
    i = i < static_cast<int>(Car.size()) - 1 ? i + 1 : 0;
    show_car(i);
  });
}

void gui::CarChangePrevious() {
  guarded([&] {
    i = i > 0 ? i - 1 : static_cast<int>(Car.size()) - 1;
    show_car(i);
  });
}

void gui::show_saved_car() {
  Prefs& prefs = engine().prefs();
  const int saved = prefs.get_int(key::Cars);
  // A stored index outside 0 to 2 is ignored: the models and i keep their starting state.
  if (saved >= 0 && saved < car_count) {
    at(Car, saved)->set_active(true);
    for (int other = 0; other < car_count; ++other)
      if (other != saved) at(Car, other)->set_active(false);
    i = saved;
  }
  // Takes off the lock images of the paints already bought. The free colour's empty key is
  // skipped, because paint_lock throws for it.
  for (int car = 0; car < car_count; ++car)
    for (int p = 0; p < paint_count; ++p) {
      const std::string k = paint_key(car, static_cast<Paint>(p));
      if (!k.empty() && prefs.get_int(k) == 1) paint_lock(car, static_cast<Paint>(p))->set_active(false);
    }
}

// Redraws the garage from i and the stored purchases each frame, so Buycar needs no display code
// for a successful purchase.
void gui::update_garage() {
  Prefs& prefs = engine().prefs();
  struct Ratings {
    float speed, brake, control;
  };
  static constexpr Ratings ratings[car_count] = {{60, 75, 70}, {70, 80, 75}, {80, 85, 70}};
  // "Cars" follows the car on display, bought or not; an unchanged value dirties nothing.
  prefs.set_int(key::Cars, i);
  // The first car has no purchase key and counts as bought. An index beyond the third counts as
  // not bought.
  const bool bought = i == 0 || (i == 1 && prefs.get_int(key::Car2) == 1) || (i == 2 && prefs.get_int(key::Car3) == 1);
  Lock->set_active(!bought);
  buybtn->set_active(!bought);
  GarageNextbtn->set_active(bought);
  if (!bought) {
    textcar1->set_active(i == 1);
    textcar2->set_active(i == 2);
  }
  // Keeps the lookup inside the table if Car holds more than three models.
  if (i >= 0 && i < car_count) {
    slider_speed->set_value(ratings[i].speed);
    slider_brake->set_value(ratings[i].brake);
    slider_control->set_value(ratings[i].control);
  }
  color1->set_active(i == 0);
  color2->set_active(i == 1 && bought);
  color3->set_active(i == 2 && bought);
}

void gui::Buycar() {
  guarded([&] {
    Prefs& prefs = engine().prefs();
    // One reading serves both the price test and the deduction; a balance equal to the price is
    // enough and leaves 0.
    const int c = prefs.get_int(key::Cash);
    // Ownership is not tested here; update_garage hides the buy button for a car already bought.
    if (c >= car2_price && i == 1) {
      prefs.set_int(key::Car2, 1);
      prefs.set_int(key::Cash, c - car2_price);
    } else if (c >= car3_price && i == 2) {
      prefs.set_int(key::Car3, 1);
      prefs.set_int(key::Cash, c - car3_price);
    } else {
      NotEnoughPanel->set_active(true);
    }
  });
}

bool gui::owns(int car, Paint paint) const {
  // Must come before the key test: paint_key also returns an empty key for a bad car index, which
  // would otherwise read as a free, owned colour.
  if (car < 0 || car >= car_count) return false;
  const std::string k = paint_key(car, paint);
  return k.empty() || engine().prefs().get_int(k) == 1;
}

Ref<GameObject>& gui::paint_lock(int car, Paint paint) {
  // Car and colour are packed into one number: blue on the second car is 1 * 6 + 2 = 8. The
  // numbers 2, 7 and 12 have no case; they are the free colours blue, green and red of cars 0, 1
  // and 2.
  switch (car * paint_count + static_cast<int>(paint)) {
    case 0 * paint_count + 0: return lockredimage;
    case 0 * paint_count + 1: return lockgreenimage;
    case 0 * paint_count + 3: return lockyellowimage;
    case 0 * paint_count + 4: return lockwhiteimage;
    case 0 * paint_count + 5: return lockpurpleimage;
    case 1 * paint_count + 0: return lockredimage_1;
    case 1 * paint_count + 2: return lockblueimage_1;
    case 1 * paint_count + 3: return lockyellowimage_1;
    case 1 * paint_count + 4: return lockwhiteimage_1;
    case 1 * paint_count + 5: return lockpurpleimage_1;
    case 2 * paint_count + 1: return lockgreenimage_2;
    case 2 * paint_count + 2: return lockblueimage_2;
    case 2 * paint_count + 3: return lockyellowimage_2;
    case 2 * paint_count + 4: return lockwhiteimage_2;
    case 2 * paint_count + 5: return lockpurpleimage_2;
    default: throw MissingReference("no lock image for a free colour");
  }
}

void gui::buy_color(Paint paint) {
  guarded([&] {
    Prefs& prefs = engine().prefs();
    const std::string k = paint_key(i, paint);
    // Already owned: charging again would take cash for nothing.
    if (!k.empty() && prefs.get_int(k) == 1) return;
    const int c = prefs.get_int(key::Cash);
    if (c >= paint_price && !k.empty()) {
      prefs.set_int(k, 1);
      prefs.set_int(key::Cash, c - paint_price);
      // Buying removes the lock but does not repaint the car; that is apply_color's job.
      paint_lock(i, paint)->set_active(false);
    } else {
      NotEnoughPanel->set_active(true);
    }
  });
}

void gui::apply_color(Paint paint) {
  guarded([&] {
    // owns also rejects an index outside 0 to 2; the second test refuses to paint a car that is
    // not showing.
    if (!owns(i, paint) || !at(Car, i)->active_in_hierarchy()) return;
    // The texture lists must follow the order of the Paint enum: yellow is entry 3.
    const int index = static_cast<int>(paint);
    auto paint_material = [](const std::shared_ptr<Material>& m, const PaintTexture& t) {
      if (!m) throw MissingReference("car material was never set");
      m->color = t.color;
      m->texture = t.texture;
    };
    // The colour is stored only after this switch, so a material that was never set throws first
    // and leaves the remembered colour as it was.
    switch (i) {
      case 0:
        for (const auto& m : car_mat1) paint_material(m, at(car_1, index));
        break;
      case 1: paint_material(car_mat2, at(car_2, index)); break;
      case 2: paint_material(car_mat3, at(car_3, index)); break;
      default: return;
    }
    // Remembered, so a paid-for colour is still on the car at the next start.
    engine().prefs().set_string(applied_paint_key(i), paint_name(paint));
  });
}

// ---- quality ----

void gui::set_quality_toggles() {
  // Sets the toggles alone; the engine's quality level is not applied here.
  switch (engine().prefs().get_int(key::quality)) {
    case 0:
      gualitylow->set_on(true);
      gualitymedium->set_on(false);
      gualityhigh->set_on(false);
      break;
    case 1:
      gualitymedium->set_on(true);
      gualityhigh->set_on(false);
      gualitylow->set_on(false);
      break;
    case 2:
      gualityhigh->set_on(true);
      gualitymedium->set_on(false);
      gualitylow->set_on(false);
      break;
    default: break;  // the toggles keep their scene state
  }
}

void gui::set_quality(int choice) {
  // The value must be 0, 1 or 2, the choices set_quality_toggles knows when the menu next starts.
  engine().prefs().set_int(key::quality, choice);
  // The game's levels low/medium/high are 1..3 of a table whose level 0 is never used; the
  // engine's table has exactly those three, from 0.
  engine().quality().set_level(choice);
}

void gui::qualitysettinglow() {
  guarded([&] { set_quality(0); });
}
void gui::qualitysettingmedium() {
  guarded([&] { set_quality(1); });
}
void gui::qualitysettinghigh() {
  guarded([&] { set_quality(2); });
}

}  // namespace rc
