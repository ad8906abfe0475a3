/*
 * Builds a small HUD panel once, then refreshes its text by polling the car. The builder puts the
 * script on the panel's own object and hands it references to the car and two labels; update()
 * reads through those and never writes to the car.
 */
#include "packages/vehicle/speed_readout.hpp"

#include <cmath>
#include <string>

#include "engine/engine.hpp"
#include "engine/ui_build.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

// Registers the three references by name; the colours are left out.
TypeInfo SpeedReadout::reflect() {
  return TypeBuilder<SpeedReadout>("SpeedReadout")
      .field("vehicle", &SpeedReadout::vehicle)
      .field("speed_text", &SpeedReadout::speed_text)
      .field("gear_text", &SpeedReadout::gear_text);
}

void SpeedReadout::update() {
  const VehicleController* v = vehicle.get_if();
  // With no car to read, both labels keep their last text.
  if (!v) return;
  // The sign goes before rounding to nearest: -7.6 km/h shows as 8.
  if (Text* s = speed_text.get_if()) s->text = std::to_string(static_cast<int>(std::lround(std::abs(v->speed_kmh))));
  if (Text* g = gear_text.get_if()) {
    g->text.assign(1, v->reversing ? 'R' : 'D');  // a char: g++ 12 misreads a literal here (-Wrestrict)
    // Engine off wins over direction, so a car rolling backward unpowered shows a dim R.
    g->color = !v->engine_running ? off_color : (v->reversing ? reverse_color : drive_color);
  }
}

SpeedReadout& build_speed_readout(GameObject& parent, VehicleController& vehicle, RectLayout layout) {
  Image& panel = add_image(parent, "SpeedReadout", {.layout = layout, .color = {0.04f, 0.06f, 0.12f, 0.85f}});
  GameObject& o = panel.object();
  SpeedReadout& r = o.add<SpeedReadout>();
  r.vehicle = Ref<VehicleController>(&vehicle);
  add_image(o, "GearBox", {.layout = RectLayout::anchored({0.0f, 0.5f}, {10.0f, 0.0f}, {58.0f, 58.0f}),
                           .color = {1.0f, 1.0f, 1.0f, 0.12f}});
  // Same rectangle as GearBox, so move or resize the two together. The "D" stands until the first
  // update() that finds a car.
  r.gear_text = Ref<Text>(&add_text(o, "Gear", {.text = "D",
                                               .layout = RectLayout::anchored({0.0f, 0.5f}, {10.0f, 0.0f}, {58.0f, 58.0f}),
                                               .font_size = 40.0f, .color = r.off_color, .bold = true}));
  r.speed_text = Ref<Text>(&add_text(o, "Speed", {.text = "0",
                                                 .layout = RectLayout::anchored({1.0f, 0.5f}, {-70.0f, 0.0f}, {90.0f, 60.0f}),
                                                 .font_size = 46.0f, .align = TextAlign::right, .bold = true}));
  add_text(o, "Unit", {.text = "km/h", .layout = RectLayout::anchored({1.0f, 0.5f}, {-10.0f, 6.0f}, {58.0f, 30.0f}),
                       .font_size = 20.0f, .color = {0.72f, 0.78f, 0.90f, 1.0f}, .align = TextAlign::left});
  return r;
}

}  // namespace rc
