#include "content/menu_ui.hpp"

#include "engine/engine.hpp"

namespace rc {

RectLayout at(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) { return RectLayout::anchored(anchor, offset, size); }
RectLayout centered(glm::vec2 offset, glm::vec2 size) { return RectLayout::centered(offset, size); }

RectLayout fill(float inset) {
  RectLayout l = RectLayout::fill();
  l.size = {-2.0f * inset, -2.0f * inset};
  return l;
}

RectLayout top_strip(float height, float y) {
  return {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, y}, {0.0f, height}};
}

RectLayout bottom_strip(float height, float y) {
  return {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, -y}, {0.0f, height}};
}

GameObject& ui_canvas(Engine& engine, const std::string& name, int sort_order) {
  GameObject& o = engine.create(name);
  o.add<Canvas>().sort_order = sort_order;
  return o;
}

GameObject& ui_group(Engine& engine, GameObject& parent, const std::string& name, RectLayout layout) {
  GameObject& o = engine.create(name, &parent);
  // A transparent image gives the group a rectangle for its children's anchors.
  Image& img = o.add<Image>();
  img.layout = layout;
  img.color = {0.0f, 0.0f, 0.0f, 0.0f};
  img.style = ImageStyle::flat;
  return o;
}

Image& ui_image(Engine& engine, GameObject& parent, const std::string& name, RectLayout layout, glm::vec4 color,
                ImageStyle style, const std::string& sprite) {
  GameObject& o = engine.create(name, &parent);
  Image& img = o.add<Image>();
  img.layout = layout;
  img.color = color;
  img.style = sprite.empty() ? style : ImageStyle::sprite;
  img.sprite = sprite;
  return img;
}

Image& ui_modal(Engine& engine, GameObject& parent, const std::string& name, glm::vec4 color) {
  Image& img = ui_image(engine, parent, name, fill(), color, ImageStyle::flat);
  img.raycast_target = true;
  return img;
}

Text& ui_text(Engine& engine, GameObject& parent, const std::string& name, const std::string& text, RectLayout layout,
              float font_size, glm::vec4 color, TextAlign align, bool bold) {
  GameObject& o = engine.create(name, &parent);
  Text& t = o.add<Text>();
  t.layout = layout;
  t.text = text;
  t.font_size = font_size;
  t.color = color;
  t.align = align;
  t.bold = bold;
  return t;
}

Button& ui_button(Engine& engine, GameObject& parent, const std::string& name, const std::string& label,
                  RectLayout layout, Component& target, const std::string& operation, Arg arg, glm::vec4 color) {
  GameObject& o = engine.create(name, &parent);
  Button& b = o.add<Button>();
  b.layout = layout;
  b.label = label;
  b.color = color;
  b.on_click.push_back({Ref<Component>(&target), operation, std::move(arg), {}});
  return b;
}

Button& ui_nav_button(Engine& engine, GameObject& parent, const std::string& name, const std::string& label,
                      RectLayout layout, std::function<void()> on_click, glm::vec4 color) {
  GameObject& o = engine.create(name, &parent);
  Button& b = o.add<Button>();
  b.layout = layout;
  b.label = label;
  b.color = color;
  b.on_click.push_back({{}, {}, {}, std::move(on_click)});
  return b;
}

Slider& ui_slider(Engine& engine, GameObject& parent, const std::string& name, RectLayout layout, float min_value,
                  float max_value, glm::vec4 color) {
  GameObject& o = engine.create(name, &parent);
  Slider& s = o.add<Slider>();
  s.layout = layout;
  s.min_value = min_value;
  s.max_value = max_value;
  s.color = color;
  return s;
}

Toggle& ui_toggle(Engine& engine, GameObject& parent, const std::string& name, const std::string& label,
                  RectLayout layout, const std::string& group) {
  GameObject& o = engine.create(name, &parent);
  Toggle& t = o.add<Toggle>();
  t.layout = layout;
  t.label = label;
  t.group = group;
  return t;
}

Text& ui_cash_badge(Engine& engine, GameObject& parent, const std::string& name, RectLayout layout) {
  Image& badge = ui_image(engine, parent, name, layout, {0.0f, 0.0f, 0.0f, 0.45f}, ImageStyle::rounded);
  badge.corner = 24.0f;
  ui_image(engine, badge.object(), "Coin", at({0.0f, 0.5f}, {10.0f, 0.0f}, {40.0f, 40.0f}), palette::text,
           ImageStyle::sprite, "coin");
  return ui_text(engine, badge.object(), "Amount", "0", {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {24.0f, 0.0f}, {-60.0f, 0.0f}},
                 30.0f, palette::gold, TextAlign::right, true);
}

std::function<void()> swap_panels(GameObject& show, GameObject& hide) {
  Ref<GameObject> s(&show);
  Ref<GameObject> h(&hide);
  return [s, h] {
    h->set_active(false);
    s->set_active(true);
  };
}

std::function<void()> hide_panel(GameObject& panel) {
  Ref<GameObject> p(&panel);
  return [p] { p->set_active(false); };
}

std::function<void()> show_panel(GameObject& panel) {
  Ref<GameObject> p(&panel);
  return [p] { p->set_active(true); };
}

}  // namespace rc
