/*
 * Builds the menu's widgets and the closures that switch its panels. The layout functions return
 * rectangles, which the panel builders pass to the ui_ functions; these pack the arguments into
 * the engine's add_ calls and return the new widget, so a caller can go on to nest children in its
 * object or change its fields. Most take the engine only for a uniform call shape and leave it
 * unused, since the new widget hangs from its parent. No state is kept here.
 */
#include "content/menu_ui.hpp"

#include "engine/engine.hpp"
#include "engine/ui_build.hpp"

namespace rc {

RectLayout at(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) { return RectLayout::anchored(anchor, offset, size); }
RectLayout centered(glm::vec2 offset, glm::vec2 size) { return RectLayout::centered(offset, size); }

// With the anchors stretched, size is added to the parent's span, so it must be negative to
// shrink: an inset of 10 gives -20, which takes 10 off each side.
RectLayout fill(float inset) {
  RectLayout l = RectLayout::fill();
  l.size = {-2.0f * inset, -2.0f * inset};
  return l;
}

RectLayout top_strip(float height, float y) {
  // The anchors run from 0 to 1 across, so the zero width means the parent's full width; only the
  // height is absolute.
  return {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, y}, {0.0f, height}};
}

RectLayout back_slot() { return at({0.0f, 0.5f}, {20.0f, 0.0f}, {170.0f, 64.0f}); }

GameObject& ui_canvas(Engine& engine, const std::string& name, int sort_order) {
  return add_canvas(engine, name, sort_order);
}

GameObject& ui_group(Engine&, GameObject& parent, const std::string& name, RectLayout layout) {
  // A transparent image gives the group a rectangle for its children's anchors.
  Image& img = add_image(parent, name, {.layout = layout, .color = glm::vec4(0.0f), .style = ImageStyle::flat});
  return img.object();
}

Image& ui_image(Engine&, GameObject& parent, const std::string& name, RectLayout layout, glm::vec4 color,
                ImageStyle style, const std::string& sprite) {
  return add_image(parent, name, {.layout = layout, .color = color, .style = style, .sprite = sprite});
}

Image& ui_modal(Engine& engine, GameObject& parent, const std::string& name, glm::vec4 color) {
  Image& img = ui_image(engine, parent, name, fill(), color, ImageStyle::flat);
  // The group's image stays as created, but a modal's has to take presses itself, so that they
  // don't pass to the panels behind it.
  img.raycast_target = true;
  return img;
}

Text& ui_text(Engine&, GameObject& parent, const std::string& name, const std::string& text, RectLayout layout,
              float font_size, glm::vec4 color, TextAlign align, bool bold) {
  return add_text(parent, name,
                  {.text = text, .layout = layout, .font_size = font_size, .color = color, .align = align,
                   .bold = bold});
}

Button& ui_button(Engine&, GameObject& parent, const std::string& name, const std::string& label,
                  RectLayout layout, Component& target, const std::string& operation, Arg arg, glm::vec4 color) {
  Button& b = add_button(parent, name, {label, layout, color});
  bind(b, target, operation, std::move(arg));
  return b;
}

// The main panel passes an empty on_click for buttons whose panels don't exist yet, and
// build_menu_dialogs sets the real one on two of them later.
Button& ui_nav_button(Engine&, GameObject& parent, const std::string& name, const std::string& label,
                      RectLayout layout, std::function<void()> on_click, glm::vec4 color) {
  Button& b = add_button(parent, name, {label, layout, color});
  bind(b, std::move(on_click));
  return b;
}

Slider& ui_slider(Engine&, GameObject& parent, const std::string& name, RectLayout layout, float min_value,
                  float max_value, glm::vec4 color) {
  return add_slider(parent, name, {layout, min_value, max_value, color});
}

Toggle& ui_toggle(Engine&, GameObject& parent, const std::string& name, const std::string& label,
                  RectLayout layout, const std::string& group) {
  return add_toggle(parent, name, {label, layout, group});
}

Text& ui_cash_badge(Engine& engine, GameObject& parent, const std::string& name, RectLayout layout) {
  Image& badge = ui_image(engine, parent, name, layout, {0.0f, 0.0f, 0.0f, 0.45f}, ImageStyle::rounded);
  badge.corner = 24.0f;
  ui_image(engine, badge.object(), "Coin", at({0.0f, 0.5f}, {10.0f, 0.0f}, {40.0f, 40.0f}), palette::text,
           ImageStyle::sprite, "coin");
  // The text is 60 narrower than the badge and shifted right by 24, so it starts at 30 + 24 = 54,
  // just past the coin's edge at 50, and ends 6 from the right.
  return ui_text(engine, badge.object(), "Amount", "0", {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {24.0f, 0.0f}, {-60.0f, 0.0f}},
                 30.0f, palette::gold, TextAlign::right, true);
}

std::function<void()> swap_panels(GameObject& show, GameObject& hide) {
  Ref<GameObject> s(&show);
  Ref<GameObject> h(&hide);
  // Captured by value: the closure runs on a later press, when this function's locals are gone.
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
