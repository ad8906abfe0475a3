#pragma once
// Small builders for the menu's widgets, so a scene builder reads like a list of panels and
// buttons. All sizes are canvas units (720 high); layouts use anchors so panels hold at any
// aspect ratio.
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui.hpp"

namespace rc {

class Engine;
class GameObject;

namespace palette {
inline constexpr glm::vec4 backdrop{0.02f, 0.03f, 0.07f, 0.78f};   // behind a modal panel
inline constexpr glm::vec4 panel{0.07f, 0.10f, 0.18f, 0.94f};
inline constexpr glm::vec4 panel_light{0.13f, 0.18f, 0.30f, 0.96f};
inline constexpr glm::vec4 bar{0.04f, 0.06f, 0.12f, 0.85f};        // top bars
inline constexpr glm::vec4 go{0.16f, 0.70f, 0.32f, 1.0f};          // the way forward
inline constexpr glm::vec4 action{0.96f, 0.58f, 0.10f, 1.0f};      // buy, collect, watch
inline constexpr glm::vec4 neutral{0.20f, 0.45f, 0.85f, 1.0f};
inline constexpr glm::vec4 back{0.32f, 0.36f, 0.46f, 1.0f};
inline constexpr glm::vec4 danger{0.85f, 0.22f, 0.20f, 1.0f};
inline constexpr glm::vec4 locked{0.05f, 0.06f, 0.10f, 0.82f};
inline constexpr glm::vec4 locked_opaque{0.12f, 0.12f, 0.15f, 1.0f};  // hides what it covers
inline constexpr glm::vec4 text{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 text_dim{0.72f, 0.78f, 0.90f, 1.0f};
inline constexpr glm::vec4 gold{1.0f, 0.82f, 0.25f, 1.0f};
}  // namespace palette

// Room the banners take, so no panel puts a button or a title under one. The small banner
// (320x50 at the top edge, centred) spans 512x80 canvas units; the large one (300x250 in the
// bottom-left corner) 480x400. The narrowest canvas laid out for is 960 units (a 4:3 window):
// the corners of the top bar stay clear there, and a panel shown with the large banner keeps
// to the right of its 480 units.
namespace room {
inline constexpr float top_bar = 88.0f;
inline constexpr float title_y = 96.0f;        // a panel's title, under the top bar
inline constexpr float top_corner = 200.0f;    // width free at each end of the top bar at 960
inline constexpr float large_banner_width = 480.0f;
inline constexpr float narrowest = 960.0f;
}  // namespace room

// Layout shorthands. `at` anchors a widget's pivot to the same point of its parent.
RectLayout at(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
RectLayout centered(glm::vec2 offset, glm::vec2 size);
RectLayout fill(float inset = 0.0f);
// Stretches across the parent's width at a fixed height, from the top edge.
RectLayout top_strip(float height, float y = 0.0f);
// The back button's place in the left corner of a top bar.
RectLayout back_slot();

GameObject& ui_canvas(Engine& engine, const std::string& name, int sort_order);
// A plain object under a widget or canvas that only groups children (a panel with no look).
GameObject& ui_group(Engine& engine, GameObject& parent, const std::string& name, RectLayout layout = fill());
Image& ui_image(Engine& engine, GameObject& parent, const std::string& name, RectLayout layout, glm::vec4 color,
                ImageStyle style = ImageStyle::rounded, const std::string& sprite = {});
// A full-size panel that swallows taps, so nothing under it is pressed.
Image& ui_modal(Engine& engine, GameObject& parent, const std::string& name, glm::vec4 color = palette::backdrop);
Text& ui_text(Engine& engine, GameObject& parent, const std::string& name, const std::string& text, RectLayout layout,
              float font_size = 28.0f, glm::vec4 color = palette::text, TextAlign align = TextAlign::center,
              bool bold = false);
// A button bound to an operation of `target` by name, with an optional argument.
Button& ui_button(Engine& engine, GameObject& parent, const std::string& name, const std::string& label,
                  RectLayout layout, Component& target, const std::string& operation, Arg arg = {},
                  glm::vec4 color = palette::neutral);
// A button that shows and hides panels itself: the scene's own back and close controls.
Button& ui_nav_button(Engine& engine, GameObject& parent, const std::string& name, const std::string& label,
                      RectLayout layout, std::function<void()> on_click, glm::vec4 color = palette::back);
Slider& ui_slider(Engine& engine, GameObject& parent, const std::string& name, RectLayout layout, float min_value,
                  float max_value, glm::vec4 color = palette::neutral);
Toggle& ui_toggle(Engine& engine, GameObject& parent, const std::string& name, const std::string& label,
                  RectLayout layout, const std::string& group);

// The cash read-out of a top bar: a coin and the balance; returns the label to list in gui.Cash.
Text& ui_cash_badge(Engine& engine, GameObject& parent, const std::string& name, RectLayout layout);

// Shows one object and hides another: the step of most back and close buttons.
std::function<void()> swap_panels(GameObject& show, GameObject& hide);
std::function<void()> hide_panel(GameObject& panel);
std::function<void()> show_panel(GameObject& panel);

}  // namespace rc
