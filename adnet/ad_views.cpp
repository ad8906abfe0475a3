#include "adnet/ad_views.hpp"

#include "engine/engine.hpp"
#include "engine/ui.hpp"

namespace rc::adnet {

namespace {

GameObject& canvas_root(Engine& engine, const std::string& name, int sort_order) {
  GameObject& root = engine.create(name);
  root.add<Canvas>().sort_order = sort_order;
  engine.mark_survives(root);
  return root;
}

Text& add_text(Engine& engine, GameObject& parent, const std::string& name, const std::string& text, RectLayout layout,
               float font_size, glm::vec4 color, bool bold = false) {
  GameObject& o = engine.create(name, &parent);
  Text& t = o.add<Text>();
  t.layout = layout;
  t.text = text;
  t.font_size = font_size;
  t.color = color;
  t.bold = bold;
  t.shadow = false;
  return t;
}

Button& add_button(Engine& engine, GameObject& parent, const std::string& name, const std::string& label,
                   RectLayout layout, glm::vec4 color, std::function<void()> on_click) {
  GameObject& o = engine.create(name, &parent);
  Button& b = o.add<Button>();
  b.layout = layout;
  b.label = label;
  b.color = color;
  b.on_click.push_back({{}, {}, {}, std::move(on_click)});
  return b;
}

GameObject& backdrop_and_card(Engine& engine, GameObject& root, glm::vec2 card_size) {
  GameObject& backdrop = engine.create("Backdrop", &root);
  Image& dim = backdrop.add<Image>();
  dim.layout = RectLayout::fill();
  dim.style = ImageStyle::flat;
  dim.color = {0.02f, 0.02f, 0.05f, 0.94f};
  dim.raycast_target = true;  // the game under it takes no taps

  GameObject& card = engine.create("Card", &root);
  Image& img = card.add<Image>();
  img.layout = RectLayout::centered({0.0f, 0.0f}, card_size);
  img.color = {0.96f, 0.96f, 0.98f, 1.0f};
  img.raycast_target = true;
  return card;
}

const glm::vec4 ink{0.1f, 0.1f, 0.14f, 1.0f};
const glm::vec4 muted{0.35f, 0.37f, 0.45f, 1.0f};

}  // namespace

FullScreenView build_full_screen_view(Engine& engine, const std::string& subtitle, bool rewarded, int sort_order,
                                      std::function<void()> on_close) {
  GameObject& root = canvas_root(engine, "AdOverlay", sort_order);
  GameObject& card = backdrop_and_card(engine, root, {640.0f, 400.0f});
  add_text(engine, card, "Title", "Advertisement", RectLayout::anchored({0.5f, 0.0f}, {0.0f, 90.0f}, {560.0f, 60.0f}),
           44.0f, ink, true);
  add_text(engine, card, "Subtitle", subtitle, RectLayout::anchored({0.5f, 0.0f}, {0.0f, 160.0f}, {560.0f, 40.0f}), 24.0f,
           muted);
  FullScreenView view;
  view.root = &root;
  if (rewarded) {
    view.countdown = &add_text(engine, card, "Countdown", "", RectLayout::anchored({0.5f, 1.0f}, {0.0f, -60.0f}, {560.0f, 44.0f}),
                               30.0f, ink, true);
  }
  add_button(engine, card, "Close", "Close", RectLayout::anchored({1.0f, 0.0f}, {-16.0f, 16.0f}, {130.0f, 56.0f}),
             {0.25f, 0.27f, 0.33f, 1.0f}, std::move(on_close));
  return view;
}

GameObject& build_banner_view(Engine& engine, glm::vec2 size_dp, AdPosition position, const std::string& unit) {
  GameObject& root = canvas_root(engine, "AdBanner", banner_sort_order);
  glm::vec2 anchor{0.5f, 0.0f};
  switch (position) {
    case AdPosition::top: anchor = {0.5f, 0.0f}; break;
    case AdPosition::bottom: anchor = {0.5f, 1.0f}; break;
    case AdPosition::top_left: anchor = {0.0f, 0.0f}; break;
    case AdPosition::top_right: anchor = {1.0f, 0.0f}; break;
    case AdPosition::bottom_left: anchor = {0.0f, 1.0f}; break;
    case AdPosition::bottom_right: anchor = {1.0f, 1.0f}; break;
    case AdPosition::center: anchor = {0.5f, 0.5f}; break;
  }
  GameObject& strip = engine.create("Strip", &root);
  Image& img = strip.add<Image>();
  img.layout = RectLayout::anchored(anchor, {0.0f, 0.0f}, size_dp * dp_to_canvas);
  img.style = ImageStyle::flat;
  img.color = {0.99f, 0.86f, 0.35f, 1.0f};
  // Taps go through: a banner over a game button must not swallow the player's press.
  img.raycast_target = false;
  const std::string size_text = std::to_string(static_cast<int>(size_dp.x)) + "x" + std::to_string(static_cast<int>(size_dp.y));
  add_text(engine, strip, "Label", "Advertisement " + size_text, RectLayout::centered({0.0f, -10.0f}, {size_dp.x * dp_to_canvas, 36.0f}),
           26.0f, ink, true);
  add_text(engine, strip, "Unit", unit, RectLayout::centered({0.0f, 22.0f}, {size_dp.x * dp_to_canvas, 24.0f}), 16.0f, muted);
  return root;
}

GameObject& build_consent_view(Engine& engine, std::function<void()> on_consent, std::function<void()> on_decline) {
  GameObject& root = canvas_root(engine, "ConsentForm", consent_sort_order);
  GameObject& card = backdrop_and_card(engine, root, {760.0f, 420.0f});
  add_text(engine, card, "Title", "Your privacy choices", RectLayout::anchored({0.5f, 0.0f}, {0.0f, 70.0f}, {680.0f, 56.0f}),
           38.0f, ink, true);
  add_text(engine, card, "Body", "Ads in this game may use data from this device.",
           RectLayout::anchored({0.5f, 0.0f}, {0.0f, 160.0f}, {680.0f, 40.0f}), 24.0f, muted);
  add_button(engine, card, "Consent", "Consent", RectLayout::anchored({0.5f, 1.0f}, {-160.0f, -40.0f}, {280.0f, 70.0f}),
             {0.16f, 0.5f, 0.95f, 1.0f}, std::move(on_consent));
  add_button(engine, card, "DoNotConsent", "Do not consent",
             RectLayout::anchored({0.5f, 1.0f}, {160.0f, -40.0f}, {280.0f, 70.0f}), {0.4f, 0.42f, 0.5f, 1.0f},
             std::move(on_decline));
  return root;
}

}  // namespace rc::adnet
