// The parking play panel as a player sees it: at every window shape, nothing on it is cut off
// and no two things a thumb or an eye must find share an area.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adnet/ad_views.hpp"
#include "engine/ui.hpp"
#include "game/parking_fixture.hpp"

namespace rc::testing {
namespace {

struct Placed {
  std::string name;
  Rect rect;
};

bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

bool inside(const Rect& outer, const Rect& r) {
  return r.min.x >= outer.min.x - 0.5f && r.min.y >= outer.min.y - 0.5f && r.max.x <= outer.max.x + 0.5f &&
         r.max.y <= outer.max.y + 0.5f;
}

// Buttons, the wheel and the badges and dial (whatever is drawn as one block): not their
// children, which sit inside them.
std::vector<Placed> blocks_under(GameObject& root, float width) {
  std::vector<Placed> out;
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (!o.active_in_hierarchy()) return;
    for (const auto& c : o.components()) {
      auto* w = dynamic_cast<Widget*>(c.get());
      if (!w || !w->visible()) continue;
      const bool button = dynamic_cast<Button*>(w) != nullptr;
      const bool block = dynamic_cast<Image*>(w) && (o.name == "SteeringWheel" || o.name == "SpeedReadout" ||
                                                     o.name == "LevelBadge" || o.name == "CoinBadge");
      if (button || block) {
        out.push_back({o.name, w->rect(width)});
        return;
      }
    }
    for (GameObject* child : o.children()) walk(*child);
  };
  walk(root);
  return out;
}

TEST(ParkingLayout, ThePlayPanelFitsFromFourThreeToUltraWideWithNothingOnTopOfAnother) {
  // 640x480, 1280x720, 2560x1080 and a 32:9 monitor; arrows and wheel; before and after START.
  const float widths[] = {960.0f, 1280.0f, 1706.7f, 2560.0f};
  for (int control : {0, 1}) {
    for (bool started : {false, true}) {
      SCOPED_TRACE(std::string(control ? "wheel" : "arrows") + (started ? ", started" : ", before start"));
      ParkingFixture f;
      f.prefs.set_int("control", control);
      f.start(1);
      f.call(f.gm(), "SkipCameraAnim");
      f.frames(1);
      if (started) {
        f.gm().StartButton->get<Button>()->click();
        f.frames(2);
      }
      for (float width : widths) {
        f.engine.canvas_width = width;
        const Rect canvas{{0.0f, 0.0f}, {width, canvas_height}};
        const std::vector<Placed> blocks = blocks_under(f.object("Canvas/PlayPanel"), width);
        ASSERT_GE(blocks.size(), 8u);
        for (std::size_t a = 0; a < blocks.size(); ++a) {
          EXPECT_TRUE(inside(canvas, blocks[a].rect)) << "at " << width << ": " << blocks[a].name << " is cut off";
          for (std::size_t b = a + 1; b < blocks.size(); ++b)
            EXPECT_FALSE(overlap(blocks[a].rect, blocks[b].rect))
                << "at " << width << ": " << blocks[a].name << " overlaps " << blocks[b].name;
        }
      }
    }
  }
}

// The pause and end cards come up with the large banner at the bottom left: the banner must
// leave each card and its buttons clear, and the buttons each other.
TEST(ParkingLayout, ThePauseAndEndCardsStayClearOfTheLargeBanner) {
  const float widths[] = {960.0f, 1280.0f, 1706.7f, 2560.0f};
  ParkingFixture f;
  f.start(1);
  GameObject& large = adnet::build_banner_view(f.engine, {300.0f, 250.0f}, adnet::AdPosition::bottom_left, "test");
  const Widget& strip = large.child("Strip")->need<Image>();
  f.gm().skipbtn->set_active(true);
  for (const char* panel : {"PausePanel", "CompletePanel", "FailPanel"}) {
    GameObject& root = f.object(std::string("Canvas/") + panel);
    root.set_active(true);
    for (float width : widths) {
      f.engine.canvas_width = width;
      const Rect canvas{{0.0f, 0.0f}, {width, canvas_height}};
      const Rect banner = strip.rect(width);
      const Rect card = root.child("Card")->need<Image>().rect(width);
      EXPECT_TRUE(inside(canvas, card)) << panel << " at " << width << " is cut off";
      EXPECT_FALSE(overlap(banner, card)) << panel << " at " << width << ": the banner covers the card";
      const std::vector<Placed> buttons = blocks_under(*root.child("Card"), width);
      ASSERT_GE(buttons.size(), 3u) << panel;
      for (std::size_t a = 0; a < buttons.size(); ++a) {
        EXPECT_TRUE(inside(card, buttons[a].rect)) << panel << " at " << width << ": " << buttons[a].name << " leaves the card";
        for (std::size_t b = a + 1; b < buttons.size(); ++b)
          EXPECT_FALSE(overlap(buttons[a].rect, buttons[b].rect))
              << panel << " at " << width << ": " << buttons[a].name << " overlaps " << buttons[b].name;
      }
    }
    root.set_active(false);
  }
}

}  // namespace
}  // namespace rc::testing
