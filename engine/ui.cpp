/*
 * Works out where widgets sit, whether they show, and what a press or a change of value sets off.
 * Rectangles are computed anew on each call by walking up the parents, so a layout change needs no
 * update step. A click runs its bindings in order, as a callback or as a named operation through
 * the engine. Sliders and toggles store the new value before they notify, so a callback that reads
 * the widget sees the new state.
 */
#include "engine/ui.hpp"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/engine.hpp"

namespace rc {

namespace {
std::string number_text(float f) { return describe(FieldValue{f}); }
}  // namespace

Rect Widget::rect(float canvas_width) const {
  Rect parent{{0.0f, 0.0f}, {canvas_width, canvas_height}};
  // The nearest ancestor with a widget supplies the parent rectangle, and objects without one are
  // passed over. Reaching a canvas first leaves the whole canvas as the parent.
  for (GameObject* p = object().parent(); p; p = p->parent()) {
    if (auto* w = p->get<Widget>()) {
      parent = w->rect(canvas_width);
      break;
    }
    if (p->get<Canvas>()) break;
  }
  const glm::vec2 span = parent.size();
  const glm::vec2 amin = parent.min + layout.anchor_min * span;
  const glm::vec2 amax = parent.min + layout.anchor_max * span;
  // On a 1280 by 720 parent, RectLayout::centered with no offset and size (200, 100) has both
  // anchors at (640, 360) and spans (540, 310) to (740, 410). RectLayout::fill() with size changed
  // to (-40, -40) spans (20, 20) to (1260, 700), an inset of 20 on every side.
  const glm::vec2 size = (amax - amin) + layout.size;
  const glm::vec2 origin = amin + (amax - amin) * layout.pivot + layout.offset;
  Rect r;
  r.min = origin - layout.pivot * size;
  // A negative size is cut to zero here, so max never falls below min.
  r.max = r.min + glm::max(size, glm::vec2(0.0f));
  return r;
}

Canvas* Widget::canvas() const {
  for (const GameObject* p = &object(); p; p = p->parent())
    if (auto* c = p->get<Canvas>()) return c;
  return nullptr;
}

bool Widget::visible() const {
  if (!object().active_in_hierarchy()) return false;
  // A widget with no canvas on its own object or above it is not visible.
  Canvas* c = canvas();
  return c && c->live();
}

std::optional<std::string> Image::script_value() const { return number_text(fill_); }

float Image::alpha_at(glm::vec2 point, float canvas_width) const {
  const Rect r = rect(canvas_width);
  if (!r.contains(point)) return 0.0f;
  const glm::vec2 half = r.size() * 0.5f;
  // The same radius the frontend draws with.
  const float radius = std::min(style == ImageStyle::flat     ? 0.0f
                                : style == ImageStyle::circle ? std::min(half.x, half.y)
                                                              : corner,
                                std::min(half.x, half.y));
  // How far the point lies beyond the inner rectangle left after taking the radius off each side;
  // it is zero on an axis where the point is within. For a 100 by 100 image with corner 10, a
  // point (47, 47) from the centre gives (7, 7), and 98 <= 100 is inside; (50, 50) gives (10, 10),
  // and 200 is outside.
  const glm::vec2 q = glm::max(glm::abs(point - r.center()) - (half - glm::vec2(radius)), glm::vec2(0.0f));
  return glm::dot(q, q) <= radius * radius ? color.a : 0.0f;
}

void Button::click() {
  if (!pressable()) return;
  Engine& e = engine();
  // Runs over a copy, because a binding may change on_click while the loop is going.
  for (const Binding& b : std::vector<Binding>(on_click)) {
    if (b.callback) {
      // A callback that throws a std::exception is logged, and the bindings after it still run.
      try {
        b.callback();
      } catch (const std::exception& ex) {
        e.log().error("button '" + object().path() + "': " + ex.what());
      }
      continue;
    }
    Component* target = b.target.get_if();
    if (!target) {
      e.log().warning("button '" + object().path() + "': its target is gone");
      continue;
    }
    if (!e.call_operation(*target, b.operation, b.arg))
      e.log().error("button '" + object().path() + "': " + std::string(target->kind()) + " has no operation '" +
                    b.operation + "'");
  }
}

std::optional<std::string> Button::script_value() const {
  if (!visible()) return std::string("inactive");
  return std::string(interactable ? "interactable" : "disabled");
}

void Button::remap_refs(const CloneMap& map) {
  // Only targets are remapped; a callback keeps whatever it captured.
  for (Binding& b : on_click) b.target.remap(map);
}

void Slider::set_value(float v) {
  const float before = value_;
  set_value_without_notify(v);
  // Compares after clamping: setting 5 on a slider already at its maximum of 1 does not notify.
  if (value_ != before && on_value_changed) on_value_changed(value_);
}

// std::clamp needs its bounds in order; if max_value is below min_value, the value becomes
// min_value.
void Slider::set_value_without_notify(float v) { value_ = std::clamp(v, min_value, std::max(min_value, max_value)); }

float Slider::normalized() const {
  const float span = max_value - min_value;
  return span > 0.0f ? (value_ - min_value) / span : 0.0f;
}

std::optional<std::string> Slider::script_value() const { return number_text(value_); }

void Toggle::set_on(bool on) {
  if (on_ == on) return;
  on_ = on;
  // Only turning on touches the group, so the nested set_on(false) calls go no further. The others
  // notify before this one does, and turning the active toggle off leaves the group with none on.
  if (on && !group.empty()) {
    for (Toggle* t : engine().components<Toggle>(true))
      if (t != this && t->group == group && t->canvas() == canvas() && t->on_) t->set_on(false);
  }
  if (on_value_changed) on_value_changed(on_);
}

const Readings& Text::readings() const {
  static const Readings table = readings_with_enabled({reading<Text>("text", [](const Text& t) { return t.text; })});
  return table;
}

const Readings& Image::readings() const {
  static const Readings table = readings_with_enabled({reading<Image>("fill", [](const Image& i) { return i.fill_amount(); })});
  return table;
}

const Readings& Button::readings() const {
  static const Readings table = readings_with_enabled({reading<Button>("interactable", [](const Button& b) { return b.interactable; })});
  return table;
}

const Readings& Slider::readings() const {
  static const Readings table = readings_with_enabled({reading<Slider>("value", [](const Slider& s) { return s.value(); })});
  return table;
}

const Readings& Toggle::readings() const {
  static const Readings table = readings_with_enabled({reading<Toggle>("on", [](const Toggle& t) { return t.is_on(); })});
  return table;
}

}  // namespace rc
