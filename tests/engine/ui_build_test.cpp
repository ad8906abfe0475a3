/*
 * Checks the helpers that build canvas widgets from small definitions. A test adds widgets under
 * the fixture's canvas, then clicks them or looks at their fields, in one case against widgets
 * added plainly. A click on a bound button reaches a Recorder, which writes to the fixture's event
 * list.
 */
#include <gtest/gtest.h>

#include "engine/ui_build.hpp"
#include "engine_fixture.hpp"

namespace rc::testing {
namespace {

struct Events {
  std::vector<std::string> events;  // outlives the engine, whose teardown still reports
};
// Bases are built left to right and torn down in reverse, so Events must stay first: the list is
// there before the engine and still there while it goes. target and canvas, as members, are made
// after both.
struct UiBuildFixture : Events, EngineFixture {
  Recorder& target = engine.create("Target").add<Recorder>();
  GameObject& canvas = add_canvas(engine, "Canvas", 3);
  UiBuildFixture() {
    target.events = &events;
    // This frame lets the recorder's start-up events be noted, so that clear() drops them and
    // tests see just the events they cause.
    frames(1);
    events.clear();
  }
};

TEST(UiBuild, BoundButtonCallsItsOperationAndCallbackButtonItsCallback) {
  UiBuildFixture f;
  Button& bound = add_button(f.canvas, "Bound", {.label = "Ping"});
  bind(bound, f.target, "Ping");
  int calls = 0;
  Button& plain = add_button(f.canvas, "Plain", {.label = "Count"});
  bind(plain, [&calls] { ++calls; });

  bound.click();
  EXPECT_EQ(f.events, std::vector<std::string>{"r:ping"});
  EXPECT_EQ(calls, 0);
  plain.click();
  EXPECT_EQ(calls, 1);
  // Still the one ping: the callback button leaves no event, so the two kinds of binding stay
  // apart.
  EXPECT_EQ(f.events.size(), 1u);
  // Found by name under the canvas, as scripts find them.
  EXPECT_EQ(f.engine.find("Canvas/Bound"), &bound.object());
  EXPECT_EQ(f.canvas.get<Canvas>()->sort_order, 3);
}

// A definition left at its defaults must build the widget a plain add<T>() would.
TEST(UiBuild, DefaultDefinitionsMatchTheWidgetsOwnDefaults) {
  UiBuildFixture f;
  GameObject& raw = f.engine.create("Raw", &f.canvas);

  const Text& t = add_text(f.canvas, "T", {});
  const Text& rt = raw.add<Text>();
  EXPECT_EQ(t.font_size, rt.font_size);
  EXPECT_EQ(t.color, rt.color);
  EXPECT_EQ(t.align, rt.align);
  EXPECT_EQ(t.bold, rt.bold);
  EXPECT_EQ(t.shadow, rt.shadow);

  const Button& b = add_button(f.canvas, "B", {});
  const Button& rb = raw.add<Button>();
  EXPECT_EQ(b.color, rb.color);
  EXPECT_TRUE(b.raycast_target);
  EXPECT_TRUE(b.on_click.empty());

  const Image& i = add_image(f.canvas, "I", {});
  const Image& ri = raw.add<Image>();
  EXPECT_EQ(i.color, ri.color);
  EXPECT_EQ(i.style, ri.style);
  EXPECT_EQ(i.raycast_target, ri.raycast_target);

  const Slider& s = add_slider(f.canvas, "S", {});
  const Slider& rs = raw.add<Slider>();
  EXPECT_EQ(s.min_value, rs.min_value);
  EXPECT_EQ(s.max_value, rs.max_value);
  EXPECT_EQ(s.color, rs.color);
}

TEST(UiBuild, ANamedSpriteIsDrawnAsThatSprite) {
  UiBuildFixture f;
  const Image& flat = add_image(f.canvas, "Flat", {.style = ImageStyle::flat});
  EXPECT_EQ(flat.style, ImageStyle::flat);
  // A sprite name wins over the flat style asked for alongside it.
  const Image& coin = add_image(f.canvas, "Coin", {.style = ImageStyle::flat, .sprite = "coin"});
  EXPECT_EQ(coin.style, ImageStyle::sprite);
  EXPECT_EQ(coin.sprite, "coin");
}

}  // namespace
}  // namespace rc::testing
