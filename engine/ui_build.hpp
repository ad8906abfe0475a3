#pragma once
// Building UI objects from definitions with defaults: one call makes the object, its widget and
// the fields a builder cares about, so a screen reads as a list of widgets. Each definition's
// defaults are the widget's own. Every field has an initializer, so a designated initializer may
// leave any of them out.
#include <functional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/ui.hpp"
#include "engine/value.hpp"

namespace rc {

class Engine;
class GameObject;

struct TextDef {
  std::string text{};
  RectLayout layout{};
  float font_size = 28.0f;
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::center;
  bool bold = false;
  bool shadow = true;
};

struct ButtonDef {
  std::string label{};
  RectLayout layout{};
  glm::vec4 color{0.16f, 0.5f, 0.95f, 1.0f};
};

struct ImageDef {
  RectLayout layout{};
  glm::vec4 color{1.0f};
  ImageStyle style = ImageStyle::rounded;
  std::string sprite{};  // a named sprite is always drawn as that sprite, whatever the style
  bool raycast_target = false;
};

struct SliderDef {
  RectLayout layout{};
  float min_value = 0.0f;
  float max_value = 1.0f;
  glm::vec4 color{0.16f, 0.5f, 0.95f, 1.0f};
};

struct ToggleDef {
  std::string label{};
  RectLayout layout{};
  std::string group{};
};

// A root object (or one under `parent`) with a canvas.
GameObject& add_canvas(Engine& engine, std::string name, int sort_order = 0, GameObject* parent = nullptr);

// Each makes a child of `parent` named `name` holding the widget.
Text& add_text(GameObject& parent, std::string name, const TextDef& def);
Button& add_button(GameObject& parent, std::string name, const ButtonDef& def);
Image& add_image(GameObject& parent, std::string name, const ImageDef& def);
Slider& add_slider(GameObject& parent, std::string name, const SliderDef& def);
Toggle& add_toggle(GameObject& parent, std::string name, const ToggleDef& def);

// A press calls `operation` on `target` by name, with an optional argument.
void bind(Button& button, Component& target, std::string operation, Arg arg = {});
// A press calls `callback`: for engine-side and scene-local controls.
void bind(Button& button, std::function<void()> callback);

}  // namespace rc
