// The ad-break notice comes up a second before a full-screen ad, over whatever the ad follows:
// at every window shape it must leave the end and pause cards' titles, cash and buttons, and the
// banners shown with them, in view.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/AdBreakPlacement.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/ads_content.hpp"
#include "game/parking/Gamemanager.hpp"
#include "game/menu/gui.hpp"
#include "tests/game/menu_fixture.hpp"
#include "tests/game/mission_fixture.hpp"
#include "tests/game/parking_fixture.hpp"

namespace rc::testing {
namespace {

bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

bool inside(const Rect& outer, const Rect& r) {
  return r.min.x >= outer.min.x - 0.5f && r.min.y >= outer.min.y - 0.5f && r.max.x <= outer.max.x + 0.5f &&
         r.max.y <= outer.max.y + 0.5f;
}

struct Item {
  std::string name;
  const Widget* widget;
};

// What a player reads or presses on a card: its title and cash texts and every button.
std::vector<Item> card_items(GameObject& card) {
  std::vector<Item> out;
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (!o.active_in_hierarchy()) return;
    if (auto* b = o.get<Button>()) {
      out.push_back({o.name, b});
      return;
    }
    if (auto* t = o.get<Text>(); t && (o.name == "Title" || o.name == "Reward" || o.name == "coincmpletetext"))
      out.push_back({o.name, t});
    for (GameObject* c : o.children()) walk(*c);
  };
  walk(card);
  return out;
}

const GameObject* ad_break(Engine& engine) {
  AdsManager* m = engine.session().get<AdsManagerShared>().Instance.get_if();
  return m ? m->AdBreakPanel.get_if() : nullptr;
}

// Steps through the window shapes with the notice up and checks it against the card and banners.
template <class Fixture>
void expect_clear(Fixture& f, GameObject& card, const std::string& what) {
  const GameObject* notice = ad_break(f.engine);
  ASSERT_TRUE(notice && notice->active_in_hierarchy()) << what << ": no ad-break notice";
  const Widget& box = notice->child("Card")->need<Image>();
  const std::vector<Item> items = card_items(card);
  ASSERT_GE(items.size(), 3u) << what;
  // 640x480, 1280x720, 2560x1080 and a 32:9 monitor.
  for (float width : {960.0f, 1280.0f, 1706.7f, 2560.0f}) {
    f.engine.canvas_width = width;
    f.frames(1);
    const Rect at = box.rect(width);
    EXPECT_TRUE(inside(Rect{{0.0f, 0.0f}, {width, canvas_height}}, at)) << what << " at " << width << ": cut off";
    for (const Item& item : items)
      EXPECT_FALSE(overlap(at, item.widget->rect(width))) << what << " at " << width << ": the notice covers " << item.name;
    for (const Rect& r : ad_break_keep_clear(f.engine, *notice, width))
      EXPECT_FALSE(overlap(at, r)) << what << " at " << width << ": the notice covers something shown at " << r.min.x << ","
                                   << r.min.y << " - " << r.max.x << "," << r.max.y;
  }
}

TEST(AdBreakNotice, MissionCompletionAndPauseKeepTheCardsInView) {
  {
    MissionFixture f(true);
    f.drive(2);
    f.call(f.gm(), "LevelComplete");
    f.frames(2);
    expect_clear(f, f.object("Panels/CompletePanel/Card"), "mission complete");
  }
  {
    MissionFixture f(true);
    f.drive(2);
    f.call(f.gm(), "onPause");
    f.frames(2);
    f.call(f.gm(), "showAD");
    f.frames(2);
    expect_clear(f, f.object("Panels/pause_Panel/Card"), "mission pause, more games");
  }
}

TEST(AdBreakNotice, ParkingEndCardsAndTheirLargeBannerStayInView) {
  for (const char* end : {"GameCompleat", "Gamefail"}) {
    SCOPED_TRACE(end);
    ParkingFixture f(true);
    f.start(1);
    ASSERT_TRUE(f.engine.call_operation(f.gm(), "SkipCameraAnim", {}));  // the fly-in is over when a level ends
    f.frames(2);
    ASSERT_TRUE(f.engine.call_operation(f.gm(), end, {}));
    f.frames(2);
    expect_clear(f, f.object(std::string("Canvas/") + (end == std::string("Gamefail") ? "FailPanel" : "CompletePanel") + "/Card"),
                 end);
  }
}

// The garage opens with an interstitial while the small banner, the title and the car's name
// (filled in a frame later) are up; buying short of cash then offers the rewarded video.
TEST(AdBreakNotice, TheGarageAndItsFreeCashOfferStayInView) {
  GameFixture f;
  f.engine.app().set_reachability(Reachability::via_local_area);
  create_ads_manager(f.engine);
  f.frames(40);
  f.load("MainMenu");
  f.frames(2);
  gui& menu = f.only<gui>();
  f.prefs.set_int(key::Cash, 10);
  f.call(menu, "OnGarrage");
  f.frames(1);
  expect_clear(f, f.object("MenuCanvas/Garage"), "garage");
  f.seconds(1.5);
  adnet::AdNetworks& nets = *f.engine.system<adnet::AdNetworks>();
  ASSERT_TRUE(nets.screen().top());
  nets.screen().close(nets.screen().top()->id);
  f.frames(2);
  f.call(menu, "CarChangeNext");
  f.call(menu, "Buycar");
  f.object("MenuCanvas/NotEnoughPanel/Card/FreeCash").need<Button>().click();
  f.frames(1);
  f.call(menu, "showRewardedVideo");
  f.frames(1);
  expect_clear(f, f.object("MenuCanvas/RewardPanel/Card"), "free cash");
}

}  // namespace
}  // namespace rc::testing
