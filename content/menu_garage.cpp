// The garage panel: car change arrows, ratings, the lock and buy button of a car not yet bought,
// the way on to the mode choice, and one paint column per car whose locked colours carry their
// own buy button, so a bought colour has no buy button left to press.
#include "content/menu_parts.hpp"
#include "content/menu_ui.hpp"
#include "game/menu/menu_widgets.hpp"
#include "engine/engine.hpp"
#include "game/menu/gui.hpp"

namespace rc {

namespace {

constexpr glm::vec4 swatch_colors[paint_count] = {
    {0.82f, 0.10f, 0.09f, 1.0f}, {0.12f, 0.62f, 0.24f, 1.0f}, {0.13f, 0.33f, 0.85f, 1.0f},
    {0.98f, 0.78f, 0.08f, 1.0f}, {0.92f, 0.93f, 0.95f, 1.0f}, {0.52f, 0.18f, 0.74f, 1.0f},
};

GameObject& build_paint_column(Engine& engine, GameObject& panel, gui& menu, int car,
                               std::vector<Ref<GameObject>>& applied_marks) {
  Image& column = ui_image(engine, panel, "Colors" + std::to_string(car + 1),
                           at({1.0f, 0.0f}, {-20.0f, 100.0f}, {150.0f, 470.0f}), palette::panel);
  GameObject& c = column.object();
  ui_text(engine, c, "Title", "PAINT", at({0.5f, 0.0f}, {0.0f, 10.0f}, {140.0f, 36.0f}), 26.0f, palette::text, TextAlign::center,
          true);
  for (int p = 0; p < paint_count; ++p) {
    const Paint paint = static_cast<Paint>(p);
    const std::string colour = paint_name(paint);
    Button& swatch = ui_button(engine, c, colour, "", at({0.5f, 0.0f}, {0.0f, 52.0f + 68.0f * static_cast<float>(p)}, {122.0f, 58.0f}),
                               menu, colour, {}, swatch_colors[p]);
    // The colour the car wears: a check on a dark disc, readable on the white swatch too.
    Image& mark = ui_image(engine, swatch.object(), "Applied", at({0.0f, 0.5f}, {8.0f, 0.0f}, {40.0f, 40.0f}),
                           {0.0f, 0.0f, 0.0f, 0.6f}, ImageStyle::circle);
    ui_image(engine, mark.object(), "Check", centered({0.0f, 0.0f}, {28.0f, 28.0f}), palette::text, ImageStyle::sprite,
             "check");
    mark.object().set_active(false);
    applied_marks.emplace_back(&mark.object());
    const std::string k = paint_key(car, paint);
    if (k.empty()) continue;  // the free colour of this car
    Image& lock = ui_image(engine, swatch.object(), "Lock", fill(), palette::locked);
    ui_image(engine, lock.object(), "Icon", at({0.0f, 0.5f}, {8.0f, 0.0f}, {30.0f, 30.0f}), palette::text_dim,
             ImageStyle::sprite, "lock");
    ui_button(engine, lock.object(), "Buy", "200", at({1.0f, 0.5f}, {-5.0f, 0.0f}, {74.0f, 46.0f}), menu,
              "buy_color" + colour, {}, palette::action);
    // The lock image field of this key: "lock" + colour + "image" + the key's suffix.
    const std::string field = "lock" + colour + "image" + k.substr(colour.size());
    Ref<GameObject>* slots[] = {&menu.lockredimage,      &menu.lockredimage_1,    &menu.lockgreenimage,
                                &menu.lockgreenimage_2,  &menu.lockblueimage_1,   &menu.lockblueimage_2,
                                &menu.lockyellowimage,   &menu.lockyellowimage_1, &menu.lockyellowimage_2,
                                &menu.lockwhiteimage,    &menu.lockwhiteimage_1,  &menu.lockwhiteimage_2,
                                &menu.lockpurpleimage,   &menu.lockpurpleimage_1, &menu.lockpurpleimage_2};
    const char* names[] = {"lockredimage",    "lockredimage_1",    "lockgreenimage",   "lockgreenimage_2",
                           "lockblueimage_1", "lockblueimage_2",   "lockyellowimage",  "lockyellowimage_1",
                           "lockyellowimage_2", "lockwhiteimage",  "lockwhiteimage_1", "lockwhiteimage_2",
                           "lockpurpleimage", "lockpurpleimage_1", "lockpurpleimage_2"};
    for (std::size_t n = 0; n < std::size(names); ++n)
      if (field == names[n]) *slots[n] = &lock.object();
  }
  return c;
}

// One rating: its label, a bar filled to the rating and the figure. The controller's slider
// carries the value and is never drawn: a slider looks draggable, a rating is not.
GarageLook::Bar rating_row(Engine& engine, GameObject& parent, const std::string& name, float y, Ref<Slider>& field) {
  ui_text(engine, parent, name + "Label", name, at({0.0f, 0.0f}, {18.0f, y}, {130.0f, 40.0f}), 24.0f, palette::text_dim,
          TextAlign::left, true);
  Slider& s = ui_slider(engine, parent, name + "Slider", at({0.0f, 0.0f}, {146.0f, y + 8.0f}, {150.0f, 24.0f}), 0.0f,
                        100.0f, palette::action);
  s.interactable = false;
  s.object().set_active(false);
  field = &s;
  ui_image(engine, parent, name + "Track", at({0.0f, 0.0f}, {146.0f, y + 8.0f}, {150.0f, 24.0f}), {0.0f, 0.0f, 0.0f, 0.45f},
           ImageStyle::rounded)
      .corner = 8.0f;
  Image& bar = ui_image(engine, parent, name + "Bar", at({0.0f, 0.0f}, {146.0f, y + 8.0f}, {150.0f, 24.0f}), palette::action,
                        ImageStyle::rounded);
  bar.corner = 8.0f;
  bar.fill_method = FillMethod::horizontal;
  Text& value = ui_text(engine, parent, name + "Value", "", at({0.0f, 0.0f}, {304.0f, y}, {46.0f, 40.0f}), 24.0f,
                        palette::gold, TextAlign::right, true);
  return {Ref<Slider>(&s), Ref<Image>(&bar), Ref<Text>(&value)};
}

}  // namespace

GameObject& build_garage_panel(Engine& engine, GameObject& canvas, gui& menu) {
  GameObject& panel = ui_group(engine, canvas, "Garage");
  GameObject& bar = build_top_bar(engine, panel, menu, "GARAGE");
  ui_button(engine, bar, "Back", "BACK", back_slot(), menu, "OnGarrageBack", {}, palette::back);
  GarageLook& look = panel.add<GarageLook>();
  look.menu = &menu;
  look.names = {"CITY HOPPER", "STREET HAWK", "THUNDER GT"};
  look.car_name = &ui_text(engine, panel, "CarName", "", at({0.5f, 0.0f}, {0.0f, 150.0f}, {480.0f, 40.0f}), 32.0f,
                           palette::gold, TextAlign::center, true);
  ui_text(engine, panel, "Hint", "Drag to look around", at({0.5f, 0.0f}, {0.0f, 190.0f}, {400.0f, 28.0f}), 20.0f,
          palette::text_dim);

  // The arrows keep clear of the paint column on the right.
  ui_button(engine, panel, "Previous", "<", at({0.0f, 0.5f}, {24.0f, 10.0f}, {80.0f, 130.0f}), menu, "CarChangePrevious", {},
            {0.0f, 0.0f, 0.0f, 0.55f});
  ui_button(engine, panel, "Next", ">", at({1.0f, 0.5f}, {-186.0f, 10.0f}, {80.0f, 130.0f}), menu, "CarChangeNext", {},
            {0.0f, 0.0f, 0.0f, 0.55f});

  Image& ratings = ui_image(engine, panel, "Ratings", at({0.0f, 1.0f}, {20.0f, -20.0f}, {360.0f, 156.0f}), palette::panel);
  look.bars = {rating_row(engine, ratings.object(), "SPEED", 10.0f, menu.slider_speed),
               rating_row(engine, ratings.object(), "BRAKE", 58.0f, menu.slider_brake),
               rating_row(engine, ratings.object(), "CONTROL", 106.0f, menu.slider_control)};

  // A car not yet bought: its lock badge, and the buy button with the price on it. The price
  // tags live on the button, so a bought car, whose buy button is hidden, never shows one.
  Image& lock = ui_image(engine, panel, "Lock", at({0.5f, 0.0f}, {0.0f, 226.0f}, {240.0f, 60.0f}), palette::locked);
  ui_image(engine, lock.object(), "Icon", at({0.0f, 0.5f}, {14.0f, 0.0f}, {38.0f, 38.0f}), palette::gold,
           ImageStyle::sprite, "lock");
  ui_text(engine, lock.object(), "Text", "LOCKED", at({1.0f, 0.5f}, {-18.0f, 0.0f}, {170.0f, 50.0f}), 32.0f, palette::gold,
          TextAlign::center, true);
  menu.Lock = &lock.object();
  const RectLayout bottom_right = at({1.0f, 1.0f}, {-20.0f, -20.0f}, {330.0f, 88.0f});
  Button& buy = ui_button(engine, panel, "Buy", "", bottom_right, menu, "Buycar", {}, palette::action);
  ui_text(engine, buy.object(), "Label", "BUY", at({0.0f, 0.5f}, {22.0f, 0.0f}, {110.0f, 60.0f}), 36.0f, palette::text,
          TextAlign::left, true);
  auto price = [&](const std::string& name, int amount) -> GameObject& {
    Image& tag = ui_image(engine, buy.object(), name, at({1.0f, 0.5f}, {-12.0f, 0.0f}, {190.0f, 60.0f}),
                          {0.0f, 0.0f, 0.0f, 0.35f});
    ui_image(engine, tag.object(), "Coin", at({0.0f, 0.5f}, {12.0f, 0.0f}, {38.0f, 38.0f}), palette::text, ImageStyle::sprite,
             "coin");
    ui_text(engine, tag.object(), "Price", std::to_string(amount), at({1.0f, 0.5f}, {-12.0f, 0.0f}, {130.0f, 50.0f}), 34.0f,
            palette::text, TextAlign::right, true);
    tag.object().set_active(false);
    return tag.object();
  };
  menu.textcar1 = &price("PriceCar2", gui::car2_price);
  menu.textcar2 = &price("PriceCar3", gui::car3_price);
  menu.buybtn = &buy.object();
  Button& next = ui_button(engine, panel, "GarageNext", "NEXT", bottom_right, menu, "next", {}, palette::go);
  menu.GarageNextbtn = &next.object();

  look.applied_marks.resize(car_count);
  menu.color1 = &build_paint_column(engine, panel, menu, 0, look.applied_marks[0]);
  menu.color2 = &build_paint_column(engine, panel, menu, 1, look.applied_marks[1]);
  menu.color3 = &build_paint_column(engine, panel, menu, 2, look.applied_marks[2]);
  menu.color2->set_active(false);
  menu.color3->set_active(false);

  panel.set_active(false);
  menu.Garrage_Panel = &panel;
  return panel;
}

}  // namespace rc
