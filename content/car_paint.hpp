#pragma once
// The car body materials the garage paints: one set for the whole run, kept in the engine's
// session, so the level scenes' cars wear the colour applied in the garage and a return to the
// menu finds it still on. The set starts in the colour last applied to each car (when the car
// still owns it) or in the car's free colour.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render.hpp"
#include "engine/session.hpp"
#include "game/menu/gui.hpp"

namespace rc {

class Engine;
class GameObject;

struct CarPaintShared {
  static constexpr std::string_view class_name = "CarPaint";
  std::vector<std::shared_ptr<Material>> car1;  // body and spoiler
  std::shared_ptr<Material> car2;
  std::shared_ptr<Material> car3;
  static void reflect(SharedTable<CarPaintShared>& t) {
    t.member("car1", &CarPaintShared::car1).member("car2", &CarPaintShared::car2).member("car3", &CarPaintShared::car3);
  }
};

// The paints of one car, in colour order red, green, blue, yellow, white, purple.
std::vector<PaintTexture> paint_set(int car);

// The run's body materials, made on first use.
CarPaintShared& car_paint(Engine& engine);
// The main body material of car 0..2, for the level scenes' car models.
std::shared_ptr<Material> car_body_material(Engine& engine, int car);
// Gives a built car model (its "Body" child) the run's body material of car 0..2.
void wear_garage_paint(Engine& engine, GameObject& car_model, int car);

}  // namespace rc
