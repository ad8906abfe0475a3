/*
 * Turns the colours remembered in the prefs into car body materials and puts them on car models.
 * The first call to car_paint in a session reads the prefs and builds the set; later calls,
 * including those through car_body_material and wear_garage_paint, hand out the same objects
 * without reading the prefs again. A key changed after that has no effect here by itself.
 */
#include "content/car_paint.hpp"

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {

namespace {

// Indexed by the Paint value, so the order must follow that enum.
constexpr glm::vec4 paint_colors[paint_count] = {
    {0.82f, 0.10f, 0.09f, 1.0f}, {0.12f, 0.62f, 0.24f, 1.0f}, {0.13f, 0.33f, 0.85f, 1.0f},
    {0.98f, 0.78f, 0.08f, 1.0f}, {0.92f, 0.93f, 0.95f, 1.0f}, {0.52f, 0.18f, 0.74f, 1.0f},
};

// A remembered colour counts only while the car owns it: a store edited by hand cannot paint
// a car in a colour nobody paid for.
Paint starting_paint(const Prefs& prefs, int car) {
  Paint p = free_paint(car);
  if (parse_paint(prefs.get_string(applied_paint_key(car)), p)) {
    const std::string owned = paint_key(car, p);
    // An empty key means there is no purchase to look up, and the colour counts as owned.
    if (owned.empty() || prefs.get_int(owned) == 1) return p;
  }
  // p may hold the parsed but unowned colour by now, so the free one is asked for again.
  return free_paint(car);
}

std::shared_ptr<Material> painted(const PaintTexture& t) {
  auto m = std::make_shared<Material>();
  m->color = t.color;
  m->texture = t.texture;
  return m;
}

}  // namespace

std::vector<PaintTexture> paint_set(int car) {
  std::vector<PaintTexture> set;
  for (int p = 0; p < paint_count; ++p)
    set.push_back({std::string(paint_name(static_cast<Paint>(p))) + "_car" + std::to_string(car + 1), paint_colors[p]});
  return set;
}

CarPaintShared& car_paint(Engine& engine) {
  CarPaintShared& shared = engine.session().get<CarPaintShared>();
  // car2 doubles as the mark that the set has been built.
  if (!shared.car2) {
    const Prefs& prefs = engine.prefs();
    auto start = [&](int car) {
      return paint_set(car).at(static_cast<std::size_t>(starting_paint(prefs, car)));
    };
    // Two separate materials, so body and spoiler can be recoloured independently.
    shared.car1 = {painted(start(0)), painted(start(0))};
    shared.car2 = painted(start(1));
    shared.car3 = painted(start(2));
  }
  return shared;
}

std::shared_ptr<Material> car_body_material(Engine& engine, int car) {
  CarPaintShared& shared = car_paint(engine);
  switch (car) {
    case 0: return shared.car1.at(0);
    case 1: return shared.car2;
    case 2: return shared.car3;
    default: return nullptr;
  }
}

}  // namespace rc

namespace rc {

void wear_garage_paint(Engine& engine, GameObject& car_model, int car) {
  // An unknown car number gives null here, and the model then keeps the material it has.
  std::shared_ptr<Material> paint = car_body_material(engine, car);
  GameObject* body = car_model.child("Body");
  if (paint && body)
    if (MeshRenderer* mesh = body->get<MeshRenderer>()) mesh->set_shared_material(std::move(paint));
}

}  // namespace rc
