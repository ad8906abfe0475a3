#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"
#include "engine/ui_input.hpp"
#include "game/menu/CustomButtons.hpp"

namespace rc {
namespace {

// A round button over a square one: where the round one's image is transparent, a touch reaches
// the square one beneath, but only once CustomButtons has started on it.
TEST(CustomButtons, TouchesOnTransparentPartsOfTheImagePassThrough) {
  struct Case {
    const char* name;
    ImageStyle style;
    float alpha;
    bool with_script;
    glm::vec2 at;        // from the round button's centre, canvas units (it is 100 x 100)
    const char* hits;    // the button that takes the touch
  };
  const Case cases[] = {
      {"centre of a circle", ImageStyle::circle, 1.0f, true, {0, 0}, "Round"},
      {"corner of a circle", ImageStyle::circle, 1.0f, true, {46, 46}, "Under"},
      {"corner of a circle, no script", ImageStyle::circle, 1.0f, false, {46, 46}, "Round"},
      {"just inside the circle's edge", ImageStyle::circle, 1.0f, true, {0, 49}, "Round"},
      {"corner of a rounded box", ImageStyle::rounded, 1.0f, true, {49, 49}, "Under"},
      {"inside a rounded box", ImageStyle::rounded, 1.0f, true, {40, 40}, "Round"},
      {"corner of a flat box", ImageStyle::flat, 1.0f, true, {49, 49}, "Round"},
      {"a faint image", ImageStyle::flat, 0.05f, true, {0, 0}, "Under"},
      {"an image at the threshold", ImageStyle::flat, 0.1f, true, {0, 0}, "Round"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    log.set_quiet(true);
    Prefs prefs = Prefs::in_memory(log);
    Engine engine(log, prefs);
    GameObject& canvas = engine.create("Canvas");
    canvas.add<Canvas>();
    GameObject& under = engine.create("Under", &canvas);
    under.add<Button>().layout = RectLayout::centered({0, 0}, {300, 300});
    GameObject& round = engine.create("Round", &canvas);
    Image& image = round.add<Image>();
    image.layout = RectLayout::centered({0, 0}, {100, 100});
    image.style = c.style;
    image.corner = 20.0f;
    image.color.a = c.alpha;
    round.add<Button>().layout = image.layout;
    if (c.with_script) round.add<CustomButtons>();
    engine.step_frame(1.0f / 60.0f);
    const glm::vec2 centre = image.rect(engine.canvas_width).center();
    Widget* hit = ui_hit_test(engine, centre + c.at);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object().name, c.hits);
  }
}

}  // namespace
}  // namespace rc
