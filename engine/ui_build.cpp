/*
 * Builds UI objects from plain definitions: a widget function creates a child of the given parent,
 * adds the widget to it and copies the definition's settings over. The widget is returned by
 * reference, so the caller can set what the definition does not cover or pass a button on to bind.
 * Bindings are appended, and a click runs them in that order.
 */
#include "engine/ui_build.hpp"

#include <utility>

#include "engine/engine.hpp"

namespace rc {

GameObject& add_canvas(Engine& engine, std::string name, int sort_order, GameObject* parent) {
  GameObject& o = engine.create(std::move(name), parent);
  o.add<Canvas>().sort_order = sort_order;
  return o;
}

Text& add_text(GameObject& parent, std::string name, const TextDef& def) {
  Text& t = parent.engine().create(std::move(name), &parent).add<Text>();
  t.layout = def.layout;
  t.text = def.text;
  t.font_size = def.font_size;
  t.color = def.color;
  t.align = def.align;
  t.bold = def.bold;
  t.shadow = def.shadow;
  return t;
}

Button& add_button(GameObject& parent, std::string name, const ButtonDef& def) {
  Button& b = parent.engine().create(std::move(name), &parent).add<Button>();
  b.layout = def.layout;
  b.label = def.label;
  b.color = def.color;
  return b;
}

Image& add_image(GameObject& parent, std::string name, const ImageDef& def) {
  Image& img = parent.engine().create(std::move(name), &parent).add<Image>();
  img.layout = def.layout;
  img.color = def.color;
  // A named sprite overrides the style given in the definition.
  img.style = def.sprite.empty() ? def.style : ImageStyle::sprite;
  img.sprite = def.sprite;
  img.raycast_target = def.raycast_target;
  return img;
}

Slider& add_slider(GameObject& parent, std::string name, const SliderDef& def) {
  Slider& s = parent.engine().create(std::move(name), &parent).add<Slider>();
  s.layout = def.layout;
  // The value is not set here; set it after this call, so that set_value clamps it to this range.
  s.min_value = def.min_value;
  s.max_value = def.max_value;
  s.color = def.color;
  return s;
}

Toggle& add_toggle(GameObject& parent, std::string name, const ToggleDef& def) {
  Toggle& t = parent.engine().create(std::move(name), &parent).add<Toggle>();
  t.layout = def.layout;
  t.label = def.label;
  t.group = def.group;
  return t;
}

void bind(Button& button, Component& target, std::string operation, Arg arg) {
  // The operation name is not checked here, so a wrong one shows up only as a logged error on
  // click.
  button.on_click.push_back({Ref<Component>(&target), std::move(operation), std::move(arg), {}});
}

void bind(Button& button, std::function<void()> callback) {
  // With a callback set, click() never looks at the empty target.
  button.on_click.push_back({{}, {}, {}, std::move(callback)});
}

}  // namespace rc
