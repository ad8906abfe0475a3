/*
 * Drives the UI widgets through a real engine and checks layout, presses, drags and clamping from
 * outside. Each test builds its own fixture, which holds a canvas and a recorder that notes every
 * button press aimed at it. Pointer events are queued on the engine's input and take effect only
 * when a frame is run, so a check on a tap must come after that frame. Layout is read straight
 * from a widget for a given canvas width and needs no frame.
 */
#include <gtest/gtest.h>

#include "engine/ui.hpp"
#include "engine/ui_input.hpp"
#include "engine_fixture.hpp"

namespace rc::testing {
namespace {

struct UiEvents {
  std::vector<std::string> events;  // outlives the engine, whose teardown still reports
};
// UiEvents comes first among the bases because bases are destroyed in reverse order. Swapped, the
// vector would be gone while the recorder still held a pointer to it.
struct UiFixture : UiEvents, EngineFixture {
  GameObject& canvas = engine.create("Canvas");
  Recorder& target = engine.create("Target").add<Recorder>();
  UiFixture() {
    canvas.add<Canvas>();
    target.events = &events;
    frames(1);
    // Drops whatever the recorder noted during the start-up frame, so tests count from an empty
    // list.
    events.clear();
  }
  Button& button(const std::string& name, RectLayout layout, GameObject* parent = nullptr) {
    GameObject& g = engine.create(name, parent ? parent : &canvas);
    Button& b = g.add<Button>();
    b.layout = layout;
    b.on_click.push_back({Ref<Component>(&target), "Ping", {}, {}});
    return b;
  }
  void tap(glm::vec2 p) {
    engine.input().push_pointer({PointerEvent::Kind::down, p});
    engine.input().push_pointer({PointerEvent::Kind::up, p});
    frames(1);
  }
};

TEST(Ui, AnchorsPlaceWidgetsRelativeToTheirParentAtAnyWidth) {
  UiFixture f;
  struct Case {
    RectLayout layout;
    float width;
    Rect expected;
  };
  // The anchor fraction also picks the widget's own pivot. For {1, 0} with offset -20 and width
  // 100, the right edge is 1280 - 20 = 1260 and the left 1160; at width 960 both move by 320.
  const Case cases[] = {
      {RectLayout::centered({0, 0}, {200, 100}), 1280, {{540, 310}, {740, 410}}},
      {RectLayout::anchored({1, 0}, {-20, 20}, {100, 50}), 1280, {{1160, 20}, {1260, 70}}},
      {RectLayout::anchored({1, 0}, {-20, 20}, {100, 50}), 960, {{840, 20}, {940, 70}}},
      {RectLayout::anchored({0.5f, 1}, {0, -10}, {300, 60}), 1280, {{490, 650}, {790, 710}}},
      {RectLayout::fill(), 1280, {{0, 0}, {1280, 720}}},
  };
  for (const Case& c : cases) {
    Button& b = f.button("B", c.layout);
    const Rect r = b.rect(c.width);
    EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3);
    EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3);
    EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3);
    EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3);
  }
  GameObject& panel = f.engine.create("Panel", &f.canvas);
  panel.add<Image>().layout = RectLayout::anchored({0, 0}, {100, 100}, {400, 200});
  Button& inner = f.button("Inner", RectLayout::anchored({1, 1}, {0, 0}, {50, 50}), &panel);
  // The panel spans 100..500 by 100..300, so its far corner is where the inner button must end.
  EXPECT_NEAR(inner.rect(1280).max.x, 500.0f, 1e-3);
  EXPECT_NEAR(inner.rect(1280).max.y, 300.0f, 1e-3);
}

TEST(Ui, TapsPressTheTopmostVisibleInteractableButton) {
  UiFixture f;
  Button& under = f.button("Under", RectLayout::centered({0, 0}, {300, 300}));
  // A press on this button now shows up as a log message instead of an event, which tells the two
  // buttons apart.
  under.on_click[0].operation = "Missing";
  Button& over = f.button("Over", RectLayout::centered({0, 0}, {100, 100}));
  f.tap({640, 360});
  EXPECT_EQ(f.events, (std::vector<std::string>{"r:ping"}));
  over.interactable = false;
  f.tap({640, 360});
  EXPECT_EQ(f.events.size(), 1u) << "a disabled button on top takes the tap and does nothing";
  over.object().set_active(false);
  f.tap({640, 360});
  EXPECT_TRUE(f.logged("has no operation 'Missing'"));
  f.tap({5, 5});
  EXPECT_EQ(f.events.size(), 1u);

  // Down on one button and up elsewhere is no press.
  over.object().set_active(true);
  over.interactable = true;
  f.engine.input().push_pointer({PointerEvent::Kind::down, {640, 360}});
  f.engine.input().push_pointer({PointerEvent::Kind::up, {5, 5}});
  f.frames(1);
  EXPECT_EQ(f.events.size(), 1u);

  f.canvas.get<Canvas>()->set_enabled(false);
  EXPECT_FALSE(over.visible());
  EXPECT_EQ(over.script_value(), "inactive");
}

TEST(Ui, SlidersFollowDragsWithinTheirRangeAndTogglesKeepTheirGroupExclusive) {
  UiFixture f;
  GameObject& g = f.engine.create("Slider", &f.canvas);
  Slider& s = g.add<Slider>();
  s.layout = RectLayout::anchored({0, 0}, {0, 0}, {200, 40});
  float heard = -1.0f;
  s.on_value_changed = [&](float v) { heard = v; };
  // The slider is 200 wide, so the drag ends far outside it; the value must stop at the end of its
  // range.
  f.engine.input().push_pointer({PointerEvent::Kind::down, {50, 20}});
  f.engine.input().push_pointer({PointerEvent::Kind::move, {500, 20}});
  f.engine.input().push_pointer({PointerEvent::Kind::up, {500, 20}});
  f.frames(1);
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
  EXPECT_FLOAT_EQ(heard, 1.0f);
  s.set_value(-3.0f);
  EXPECT_FLOAT_EQ(s.value(), 0.0f);

  Toggle& a = f.engine.create("A", &f.canvas).add<Toggle>();
  Toggle& b = f.engine.create("B", &f.canvas).add<Toggle>();
  a.group = b.group = "quality";
  // Both toggles share a group name, so switching b on must switch a off.
  a.set_on(true);
  b.set_on(true);
  EXPECT_FALSE(a.is_on());
  EXPECT_EQ(b.script_value(), "on");

  Image& img = f.engine.create("Bar", &f.canvas).add<Image>();
  img.set_fill_amount(1.7f);
  EXPECT_FLOAT_EQ(img.fill_amount(), 1.0f);
  img.set_fill_amount(-1.0f);
  EXPECT_EQ(img.script_value(), "0");
}

}  // namespace
}  // namespace rc::testing
