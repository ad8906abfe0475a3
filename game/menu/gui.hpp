/*
 * Declares the controller that the menu's controls call, holding public references to the panels,
 * buttons, cars and materials it drives. The paint operations take no argument and funnel into one
 * private buy routine and one private apply routine. Each car has a list of paints, and GarageLook
 * compares that list with the car's material to find the colour worn. State that must outlive the
 * scene sits in a shared record apart from the component.
 */
#pragma once
// The menu controller of "MainMenu": the way between the menu's panels, the level locks, the
// cash labels, the garage (cars, purchases, paint), the quality choice and the menu's ads.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/component.hpp"
#include "engine/render.hpp"
#include "engine/session.hpp"
#include "engine/ui.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {

// One paint of a car body: what replaces the main texture of its material.
struct PaintTexture {
  // This is the whole reflected value of a paint, but GarageLook matches paints by color and
  // texture, not by name.
  std::string name;
  glm::vec4 color{1.0f};
  TextureKind texture = TextureKind::none;
};
inline FieldValue field_value(const PaintTexture& t) { return {t.name}; }
// Gives the material's colour as #rrggbb without alpha, or a missing value for a null pointer.
// Channels are limited to 0..1 and rounded: 0.5 gives 0.5 * 255 + 0.5 = 128, written as 80. Seven
// characters and the terminator fit the buffer.
inline FieldValue field_value(const std::shared_ptr<Material>& m) {
  if (!m) return {MissingValue{}};
  char buf[16];
  auto channel = [](float c) { return static_cast<int>(c < 0.0f ? 0.0f : (c > 1.0f ? 255.0f : c * 255.0f + 0.5f)); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", channel(m->color.r), channel(m->color.g), channel(m->color.b));
  return {std::string(buf)};
}

struct guiShared;

class gui : public Script<gui> {
 public:
  // Menu panels and level lists.
  Ref<GameObject> MainMenu_Panel;
  Ref<GameObject> Garrage_Panel;
  Ref<GameObject> Mode_panel;
  Ref<GameObject> level_Panel;
  Ref<GameObject> Parking_panel;
  Ref<GameObject> Loading_Bar;
  std::vector<Ref<Button>> level;
  std::vector<Ref<GameObject>> Locked;
  std::vector<Ref<Button>> levelparking;
  std::vector<Ref<GameObject>> Locked_Parking;
  std::vector<Ref<Text>> Cash;
  Ref<GameObject> rewardPanel;
  Ref<GameObject> quit;  // the quit confirmation; no operation reads it

  // Garage.
  int i = 0;
  std::vector<Ref<GameObject>> Car;
  Ref<GameObject> Lock;
  Ref<GameObject> buybtn;
  Ref<GameObject> GarageNextbtn;
  Ref<GameObject> textcar1;
  Ref<GameObject> textcar2;
  Ref<Slider> slider_speed;
  Ref<Slider> slider_brake;
  Ref<Slider> slider_control;
  Ref<GameObject> color1;
  Ref<GameObject> color2;
  Ref<GameObject> color3;
  // Red, green and blue have two lock images each, the other paints three, so not every car and
  // paint pair has its own.
  Ref<GameObject> lockredimage, lockredimage_1;
  Ref<GameObject> lockgreenimage, lockgreenimage_2;
  Ref<GameObject> lockblueimage_1, lockblueimage_2;
  Ref<GameObject> lockyellowimage, lockyellowimage_1, lockyellowimage_2;
  Ref<GameObject> lockwhiteimage, lockwhiteimage_1, lockwhiteimage_2;
  Ref<GameObject> lockpurpleimage, lockpurpleimage_1, lockpurpleimage_2;
  // GarageLook reads only the first of these to tell the paint worn, so it must carry the car's
  // current paint.
  std::vector<std::shared_ptr<Material>> car_mat1;
  std::shared_ptr<Material> car_mat2;
  std::shared_ptr<Material> car_mat3;
  // A paint's position in its list is the colour index GarageLook marks, so reordering entries
  // moves the marks.
  std::vector<PaintTexture> car_1;
  std::vector<PaintTexture> car_2;
  std::vector<PaintTexture> car_3;
  Ref<GameObject> NotEnoughPanel;
  Ref<Camera> cam;
  Ref<GameObject> campPosition;

  // Graphics quality toggles.
  Ref<Toggle> gualitylow;
  Ref<Toggle> gualitymedium;
  Ref<Toggle> gualityhigh;

  static TypeInfo reflect();

  void on_create() override;
  void on_start() override;
  void update() override;
  void on_destroy() override;

  // Way through the menu.
  void next();
  void SelectCareer();
  void SelectParking();
  // The parameter hides the member list of the same name; the buttons need this->level in the
  // body.
  void SelectLevel(int level);
  void SelectParkingLevel(int level);
  void showAD();
  void HideAD();
  void showRewardedVideo();
  void openurl(std::string url);
  void yesQuit();
  void RewardPanel();
  void unlocklevel();

  // Garage.
  void OnGarrage();
  void OnGarrageBack();
  void CarChangeNext();
  void CarChangePrevious();
  void Buycar();
  void buy_colorred() { buy_color(Paint::red); }
  void buy_colorgreen() { buy_color(Paint::green); }
  void buy_colorblue() { buy_color(Paint::blue); }
  void buy_coloryellow() { buy_color(Paint::yellow); }
  void buy_colorwhite() { buy_color(Paint::white); }
  void buy_colorpurple() { buy_color(Paint::purple); }
  void red() { apply_color(Paint::red); }
  void green() { apply_color(Paint::green); }
  void blue() { apply_color(Paint::blue); }
  void yellow() { apply_color(Paint::yellow); }
  void white() { apply_color(Paint::white); }
  void purple() { apply_color(Paint::purple); }

  // Quality.
  void qualitysettinglow();
  void qualitysettingmedium();
  void qualitysettinghigh();

  static constexpr int car2_price = 1500;
  static constexpr int car3_price = 3000;
  static constexpr int paint_price = 200;
  static constexpr int reward_cash = 200;

 private:
  guiShared& shared() const;
  bool is_instance() const;
  void show_saved_car();
  void show_car(int index);
  void set_quality_toggles();
  void update_garage();
  void set_orbit(bool on);
  void buy_color(Paint paint);
  void apply_color(Paint paint);
  bool owns(int car, Paint paint) const;
  // Returns the field itself and not a copy, so assigning to the result would rebind that lock.
  Ref<GameObject>& paint_lock(int car, Paint paint);
  void set_quality(int choice);
};

// Defined after the controller because it holds a Ref to it, while the controller needs only the
// forward declaration.
struct guiShared {
  static constexpr std::string_view class_name = "gui";
  // Live across scene loads. A controller whose scene has gone reads as none.
  Ref<gui> instance;
  int adsshow = 0;
  static void reflect(SharedTable<guiShared>& t) {
    t.member("instance", &guiShared::instance).member("adsshow", &guiShared::adsshow);
  }
};

}  // namespace rc
