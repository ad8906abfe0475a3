#pragma once
// The UI widget model: canvases, rectangles anchored to their parent, panels and images with a
// fill, text labels, buttons bound to operations by name, sliders and toggles. Drawing is the
// frontend's; layout and hit-testing are here so headless runs press the same buttons.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/component.hpp"

namespace rc {

// Canvas units: the canvas is 720 units high and as wide as the window's aspect makes it
// (1280 at 16:9), origin at the top left, y down.
constexpr float canvas_height = 720.0f;

struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Where a widget sits inside its parent's rectangle: anchors (0..1 of the parent, top left
// origin), the pivot inside itself, an offset and a size in canvas units. With anchor_min !=
// anchor_max on an axis the widget stretches, and size is added to the anchored span.
struct RectLayout {
  glm::vec2 anchor_min{0.5f};
  glm::vec2 anchor_max{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 offset{0.0f};
  glm::vec2 size{100.0f, 100.0f};

  static RectLayout centered(glm::vec2 offset, glm::vec2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, size}; }
  static RectLayout anchored(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) { return {anchor, anchor, anchor, offset, size}; }
  static RectLayout fill() { return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}}; }
};

class Canvas : public Clonable<Canvas> {
 public:
  int sort_order = 0;
  std::string_view kind() const override { return "Canvas"; }
};

class Widget : public Component {
 public:
  RectLayout layout;
  bool raycast_target = false;  // blocks taps to what lies under it
  // The rectangle in canvas units for a canvas of the given width.
  Rect rect(float canvas_width) const;
  // Drawn: active in the hierarchy and under an active canvas.
  bool visible() const;
  Canvas* canvas() const;
};

enum class FillMethod { none, horizontal, vertical, radial };
enum class ImageStyle { flat, rounded, circle, sprite };

class Image : public Clonable<Image, Widget> {
 public:
  glm::vec4 color{1.0f};
  ImageStyle style = ImageStyle::rounded;
  std::string sprite;             // a named picture the frontend draws (logo, lock, star, car, ...)
  std::string texture;            // a named render texture (the minimap)
  FillMethod fill_method = FillMethod::none;
  float corner = 10.0f;

  // A touch on a point of the image whose alpha is below this does not hit a widget on its
  // object (0: the whole rectangle hits, however it looks).
  float alpha_hit_minimum = 0.0f;
  // The image's alpha at a canvas point: its colour's alpha inside its shape (rounded corners,
  // the circle), 0 outside it. A named picture counts as its rounded rectangle.
  float alpha_at(glm::vec2 point, float canvas_width) const;

  std::string_view kind() const override { return "Image"; }
  const Readings& readings() const override;
  float fill_amount() const { return fill_; }
  void set_fill_amount(float f) { fill_ = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }
  std::optional<std::string> script_value() const override;

 private:
  float fill_ = 1.0f;
};

enum class TextAlign { left, center, right };

class Text : public Clonable<Text, Widget> {
 public:
  std::string text;
  float font_size = 28.0f;
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::center;
  bool bold = false;
  bool shadow = true;
  // Lines start at the top of the rectangle instead of sitting in its middle: a text that grows
  // (typed out) keeps its first line still.
  bool top_aligned = false;

  std::string_view kind() const override { return "Text"; }
  const Readings& readings() const override;
  std::optional<std::string> script_value() const override { return text; }
};

// An operation bound by name on a target script, with an optional argument; or a plain
// callback for engine-side widgets.
struct Binding {
  Ref<Component> target;
  std::string operation;
  Arg arg;
  std::function<void()> callback;
};

class Button : public Clonable<Button, Widget> {
 public:
  Button() { raycast_target = true; }
  bool interactable = true;
  std::vector<Binding> on_click;
  glm::vec4 color{0.16f, 0.5f, 0.95f, 1.0f};
  std::string label;  // drawn on the button when it has no Text child

  std::string_view kind() const override { return "Button"; }
  const Readings& readings() const override;
  // Runs every binding as a press would; a disabled or hidden button does nothing.
  void click();
  bool pressable() const { return interactable && visible(); }
  std::optional<std::string> script_value() const override;
  void remap_refs(const CloneMap& map) override;

  bool held = false;  // pointer is down on it (drawn pressed)
};

class Slider : public Clonable<Slider, Widget> {
 public:
  Slider() { raycast_target = true; }
  float min_value = 0.0f;
  float max_value = 1.0f;
  bool interactable = true;
  glm::vec4 color{0.16f, 0.5f, 0.95f, 1.0f};
  std::function<void(float)> on_value_changed;

  std::string_view kind() const override { return "Slider"; }
  const Readings& readings() const override;
  float value() const { return value_; }
  // Clamps; notifies only on a change.
  void set_value(float v);
  void set_value_without_notify(float v);
  float normalized() const;
  std::optional<std::string> script_value() const override;

 private:
  float value_ = 0.0f;
};

class Toggle : public Clonable<Toggle, Widget> {
 public:
  Toggle() { raycast_target = true; }
  bool interactable = true;
  std::string group;  // toggles of one group on one canvas: turning one on turns the others off
  std::string label;
  std::function<void(bool)> on_value_changed;

  std::string_view kind() const override { return "Toggle"; }
  const Readings& readings() const override;
  bool is_on() const { return on_; }
  void set_on(bool on);
  void set_on_without_notify(bool on) { on_ = on; }
  std::optional<std::string> script_value() const override { return on_ ? "on" : "off"; }

 private:
  bool on_ = false;
};

}  // namespace rc
