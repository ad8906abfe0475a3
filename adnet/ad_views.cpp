/*
 * Builds three widget trees, each on its own canvas marked to survive, and returns the root, which
 * the caller must keep so it can hide and destroy the view later. The full-screen and consent
 * views share a backdrop and card that take taps, while the banner strip lets them through. Button
 * presses leave only through the callbacks passed in: nothing here keeps state or closes a view.
 */
#include "adnet/ad_views.hpp"

#include "engine/engine.hpp"
#include "engine/ui.hpp"
#include "engine/ui_build.hpp"

namespace rc::adnet {

namespace {

GameObject& canvas_root(Engine& engine, const std::string& name, int sort_order) {
  GameObject& root = add_canvas(engine, name, sort_order);
  engine.mark_survives(root);
  return root;
}

// Ad texts stand on light cards and strips: no shadow.
Text& card_text(GameObject& parent, const std::string& name, const std::string& text, RectLayout layout,
                float font_size, glm::vec4 color, bool bold = false) {
  return add_text(parent, name,
                  {.text = text, .layout = layout, .font_size = font_size, .color = color, .bold = bold,
                   .shadow = false});
}

// Returns the card's object rather than the root, so callers hang their texts and buttons on the
// card and place them relative to its edges.
GameObject& backdrop_and_card(GameObject& root, glm::vec2 card_size) {
  // The backdrop is a raycast target: the game under it takes no taps.
  add_image(root, "Backdrop",
            {.layout = RectLayout::fill(), .color = {0.02f, 0.02f, 0.05f, 0.94f}, .style = ImageStyle::flat,
             .raycast_target = true});
  Image& card = add_image(root, "Card",
                          {.layout = RectLayout::centered({0.0f, 0.0f}, card_size),
                           .color = {0.96f, 0.96f, 0.98f, 1.0f},
                           .raycast_target = true});
  return card.object();
}

const glm::vec4 ink{0.1f, 0.1f, 0.14f, 1.0f};
const glm::vec4 muted{0.35f, 0.37f, 0.45f, 1.0f};

}  // namespace

// The countdown is created empty and only for a rewarded ad; otherwise view.countdown stays null
// and the caller must allow for that. Pressing Close only runs on_close, so the overlay stays up
// until that callback takes it down.
FullScreenView build_full_screen_view(Engine& engine, const std::string& subtitle, bool rewarded, int sort_order,
                                      std::function<void()> on_close) {
  GameObject& root = canvas_root(engine, "AdOverlay", sort_order);
  GameObject& card = backdrop_and_card(root, {640.0f, 400.0f});
  card_text(card, "Title", "Advertisement", RectLayout::anchored({0.5f, 0.0f}, {0.0f, 90.0f}, {560.0f, 60.0f}), 44.0f,
            ink, true);
  card_text(card, "Subtitle", subtitle, RectLayout::anchored({0.5f, 0.0f}, {0.0f, 160.0f}, {560.0f, 40.0f}), 24.0f,
            muted);
  FullScreenView view;
  view.root = &root;
  if (rewarded) {
    view.countdown = &card_text(card, "Countdown", "",
                                RectLayout::anchored({0.5f, 1.0f}, {0.0f, -60.0f}, {560.0f, 44.0f}), 30.0f, ink, true);
  }
  // Anchor y runs from 0 at the top to 1 at the bottom, so {1, 0} is the card's top right corner
  // and the offset {-16, 16} moves the button inward.
  Button& close = add_button(card, "Close",
                             {"Close", RectLayout::anchored({1.0f, 0.0f}, {-16.0f, 16.0f}, {130.0f, 56.0f}),
                              {0.25f, 0.27f, 0.33f, 1.0f}});
  bind(close, std::move(on_close));
  return view;
}

// The size arrives in density-independent units and is scaled for the canvas: a 320x50 banner
// becomes a strip 512 wide and 80 high.
GameObject& build_banner_view(Engine& engine, glm::vec2 size_dp, AdPosition position, const std::string& unit) {
  GameObject& root = canvas_root(engine, "AdBanner", banner_sort_order);
  // The starting value equals the top case, so a position outside the enum still gets a usable
  // anchor.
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
  // Taps go through: a banner over a game button must not swallow the player's press.
  Image& img = add_image(root, "Strip",
                         {.layout = RectLayout::anchored(anchor, {0.0f, 0.0f}, size_dp * dp_to_canvas),
                          .color = {0.99f, 0.86f, 0.35f, 1.0f},
                          .style = ImageStyle::flat,
                          .raycast_target = false});
  GameObject& strip = img.object();
  // Shows the size before scaling; the casts drop any fraction.
  const std::string size_text = std::to_string(static_cast<int>(size_dp.x)) + "x" + std::to_string(static_cast<int>(size_dp.y));
  card_text(strip, "Label", "Advertisement " + size_text,
            RectLayout::centered({0.0f, -10.0f}, {size_dp.x * dp_to_canvas, 36.0f}), 26.0f, ink, true);
  card_text(strip, "Unit", unit, RectLayout::centered({0.0f, 22.0f}, {size_dp.x * dp_to_canvas, 24.0f}), 16.0f, muted);
  return root;
}

// Neither button removes the form. Whoever supplies the callbacks has to take down the returned
// root in both of them.
GameObject& build_consent_view(Engine& engine, std::function<void()> on_consent, std::function<void()> on_decline) {
  GameObject& root = canvas_root(engine, "ConsentForm", consent_sort_order);
  GameObject& card = backdrop_and_card(root, {760.0f, 420.0f});
  card_text(card, "Title", "Your privacy choices",
            RectLayout::anchored({0.5f, 0.0f}, {0.0f, 70.0f}, {680.0f, 56.0f}), 38.0f, ink, true);
  card_text(card, "Body", "Ads in this game may use data from this device.",
            RectLayout::anchored({0.5f, 0.0f}, {0.0f, 160.0f}, {680.0f, 40.0f}), 24.0f, muted);
  Button& consent = add_button(card, "Consent",
                               {"Consent", RectLayout::anchored({0.5f, 1.0f}, {-160.0f, -40.0f}, {280.0f, 70.0f}),
                                {0.16f, 0.5f, 0.95f, 1.0f}});
  bind(consent, std::move(on_consent));
  // The two offsets lie 320 units apart and each button is 280 wide, which leaves a gap of 40
  // between them.
  Button& decline = add_button(card, "DoNotConsent",
                               {"Do not consent", RectLayout::anchored({0.5f, 1.0f}, {160.0f, -40.0f}, {280.0f, 70.0f}),
                                {0.4f, 0.42f, 0.5f, 1.0f}});
  bind(decline, std::move(on_decline));
  return root;
}

}  // namespace rc::adnet
