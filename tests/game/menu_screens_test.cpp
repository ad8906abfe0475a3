// The menu's own controls around the controller: Esc as back, the notice of a locked level, the
// address panels, the daily-gift reminder, and layouts that hold at every window shape with the
// banners up.
#include <functional>

#include "adnet/ad_views.hpp"
#include "content/link_panel.hpp"
#include "game/menu/menu_widgets.hpp"
#include "game/core/saved_keys.hpp"
#include "menu_fixture.hpp"

namespace rc::testing {
namespace {

// Drives the menu as a player does, through buttons and keys, with objects found by path; m() is
// there for handlers and fields used directly.
struct Screens : GameFixture {
  gui& m() { return shared<guiShared>().instance.get(); }
  void open_menu() {
    load("MainMenu");
    frames(1);
  }
  // Demands that the button can be pressed before clicking it, so a control that is out of reach
  // fails with its path. A failed ASSERT returns from tap only; the test itself goes on.
  void tap(const std::string& path) {
    Button& b = object(path).need<Button>();
    ASSERT_TRUE(b.pressable()) << path;
    b.click();
    frames(1);
  }
  // Holds the action for one frame and releases it for another, so that a second escape() would
  // count as a new press.
  void escape() {
    engine.input().set(Action::pause, true);
    frames(1);
    engine.input().set(Action::pause, false);
    frames(1);
  }
  // A panel under an inactive parent counts as not shown, even when its own flag is set.
  bool shown(const std::string& path) { return object(path).active_in_hierarchy(); }
};

TEST(MenuBackKey, EscapeLeavesEachPanelByItsOwnBackOrCloseControl) {
  struct Case {
    const char* from;
    std::function<void(Screens&)> open;
    const char* closed;  // shown before Esc, hidden after; none on the main menu
    const char* back_to;  // shown after Esc
  };
  // open starts from the main menu and ends with the panel up. The not enough cash case moves to a
  // car that is not bought, with no cash stored, and presses Buy; the gift reminder needs no
  // press, only 3.1 seconds of waiting.
  const Case cases[] = {
      {"garage", [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Play"); }, "MenuCanvas/Garage", "MenuCanvas/MainMenu"},
      {"mode panel", [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Play"); s.tap("MenuCanvas/Garage/GarageNext"); },
       "MenuCanvas/ModePanel", "MenuCanvas/Garage"},
      {"mission levels",
       [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Play"); s.tap("MenuCanvas/Garage/GarageNext"); s.tap("MenuCanvas/ModePanel/Career"); },
       "MenuCanvas/MissionLevels", "MenuCanvas/ModePanel"},
      {"parking levels",
       [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Play"); s.tap("MenuCanvas/Garage/GarageNext"); s.tap("MenuCanvas/ModePanel/Parking"); },
       "MenuCanvas/ParkingLevels", "MenuCanvas/ModePanel"},
      {"settings", [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Settings"); }, "MenuCanvas/SettingsPanel", "MenuCanvas/MainMenu"},
      {"privacy over settings",
       [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Settings"); s.tap("MenuCanvas/SettingsPanel/Card/Privacy"); },
       "MenuCanvas/LinkPanel", "MenuCanvas/SettingsPanel"},
      {"free cash", [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/FreeCash"); }, "MenuCanvas/RewardPanel", "MenuCanvas/MainMenu"},
      {"not enough cash",
       [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Play"); s.call(s.m(), "CarChangeNext"); s.frames(1); s.tap("MenuCanvas/Garage/Buy"); },
       "MenuCanvas/NotEnoughPanel", "MenuCanvas/Garage"},
      {"gift reminder", [](Screens& s) { s.seconds(3.1); }, "MenuCanvas/MainMenu/DailyGift/GiftReady", "MenuCanvas/MainMenu"},
      {"main menu", [](Screens&) {}, nullptr, "MenuCanvas/QuitPanel"},
      {"quit panel", [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Quit"); }, "MenuCanvas/QuitPanel", "MenuCanvas/MainMenu"},
  };
  for (const Case& c : cases) {
    Screens s;
    s.open_menu();
    c.open(s);
    // On the main menu Esc has nothing to close: closed is null and the quit panel must open
    // instead.
    if (c.closed) {
      ASSERT_TRUE(s.shown(c.closed)) << c.from;
    }
    s.escape();
    if (c.closed) {
      EXPECT_FALSE(s.shown(c.closed)) << c.from;
    }
    EXPECT_TRUE(s.shown(c.back_to)) << c.from;
    EXPECT_FALSE(s.engine.app().quit_requested()) << c.from << ": Esc never quits by itself";
  }
}

TEST(MenuBackKey, TheLoadingPanelHasNoWayBack) {
  Screens s;
  s.open_menu();
  // Choosing a level raises the loading panel; from there Esc must neither hide it nor open the
  // quit panel.
  s.call(s.m(), "SelectParkingLevel", 1);
  s.escape();
  EXPECT_TRUE(s.m().Loading_Bar->active_self());
  EXPECT_FALSE(s.shown("MenuCanvas/QuitPanel"));
}

TEST(MenuLockedLevels, ALockSaysWhichLevelOpensItAndTheNoticeGoesBySelf) {
  Screens s;
  // The key counts for missions: with 2 stored the second mission is open and the fifth locked,
  // while the second parking level stays locked.
  s.prefs.set_int(key::LevelCompleted, 2);
  s.open_menu();
  // Raises both level panels directly, so the two locks can be tapped without walking through the
  // garage and the mode panel.
  s.m().level_Panel->set_active(true);
  s.m().Parking_panel->set_active(true);
  struct Case {
    const char* lock;
    const char* notice;
    const char* text;
  };
  for (const Case& c : {Case{"MenuCanvas/MissionLevels/Grid/Lock5", "MenuCanvas/MissionLevels/LockedNotice",
                             "Finish mission 4 to unlock mission 5"},
                        Case{"MenuCanvas/ParkingLevels/Grid/Lock2", "MenuCanvas/ParkingLevels/LockedNotice",
                             "Finish level 1 to unlock level 2"}}) {
    EXPECT_FALSE(s.shown(c.notice));
    s.tap(c.lock);
    EXPECT_TRUE(s.shown(c.notice)) << c.lock;
    EXPECT_EQ(s.object(c.notice).need<MenuNotice>().message->text, c.text);
    s.seconds(3.0);
    EXPECT_FALSE(s.shown(c.notice)) << "gone by itself";
  }
  // An open level has no lock over it: its press plays it.
  EXPECT_FALSE(s.shown("MenuCanvas/MissionLevels/Grid/Lock2"));
  // level counts from zero, so index 1 is the second mission.
  EXPECT_TRUE(s.m().level[1]->pressable());
}

TEST(MenuLinks, EachAddressButtonShowsItsAddressAndThePolicyItsText) {
  struct Case {
    const char* opener;
    std::function<void(Screens&)> before;
    const char* title;
    const char* url;
  };
  const Case cases[] = {
      {"MenuCanvas/MainMenu/Buttons/MoreGames", [](Screens&) {}, "MORE GAMES", more_games_url},
      {"MenuCanvas/SettingsPanel/Card/Privacy", [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Settings"); },
       "PRIVACY POLICY", privacy_url},
  };
  for (const Case& c : cases) {
    Screens s;
    s.open_menu();
    c.before(s);
    s.tap(c.opener);
    const LinkPanel& link = s.object("MenuCanvas/LinkPanel").need<LinkPanel>();
    EXPECT_TRUE(link.object().active_self()) << c.opener;
    EXPECT_EQ(link.title->text, c.title);
    EXPECT_EQ(link.address->text, c.url);
    EXPECT_TRUE(s.logged(std::string("open address: ") + c.url)) << "the browser is still asked";
    if (std::string(c.title) == "PRIVACY POLICY") {
      EXPECT_EQ(link.body->text, privacy_policy_text);
    }
    s.tap("MenuCanvas/LinkPanel/Card/Close");
    EXPECT_FALSE(link.object().active_self());
  }
  // The splash's READ MORE, before the policy is accepted.
  Screens s;
  // The splash has a link panel of its own under its own canvas, so it is checked apart from the
  // menu's.
  s.load("Splash");
  s.frames(1);
  s.tap("SplashCanvas/Screen/PrivacyPolicy/Card/ReadMore");
  const LinkPanel& link = s.object("SplashCanvas/Screen/LinkPanel").need<LinkPanel>();
  EXPECT_TRUE(link.object().active_self());
  EXPECT_EQ(link.body->text, privacy_policy_text);
  EXPECT_EQ(link.address->text, privacy_url);
}

TEST(MenuDailyGift, TheReminderGoesWithTheCollect) {
  Screens s;
  s.open_menu();
  s.seconds(3.1);
  ASSERT_TRUE(s.shown("MenuCanvas/MainMenu/DailyGift/GiftReady"));
  // The first day's gift is 100, and with no cash stored before it the balance is exactly that.
  // tap runs a frame after the click, which is as long as the reminder has to go.
  s.tap("MenuCanvas/MainMenu/DailyGift/Day1/Collect");
  EXPECT_EQ(s.prefs.get_int(key::Cash), 100);
  EXPECT_FALSE(s.shown("MenuCanvas/MainMenu/DailyGift/GiftReady"));
}

// ---- layouts at every window shape, banners up ----

struct Placed {
  std::string path;
  Rect rect;
};

// Joins the names from the root down to o with slashes, for messages and for nested(), which
// relies on this form.
std::string path_of(const GameObject& o) {
  std::string p = o.name;
  for (const GameObject* up = o.parent(); up; up = up->parent()) p = up->name + "/" + p;
  return p;
}

// Two rectangles overlap only if they do so on both axes by more than half a unit: along one axis,
// 0 to 100 against 99.6 to 200 does not count, against 99.4 to 200 it does.
bool overlap(const Rect& a, const Rect& b) {
  // Touching edges do not count: a gap of zero is a layout choice, a shared area is a fault.
  return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

// Allows half a unit beyond each edge, so rounding at a widget's border is not read as being cut
// off.
bool inside(const Rect& outer, const Rect& r) {
  return r.min.x >= outer.min.x - 0.5f && r.min.y >= outer.min.y - 0.5f && r.max.x <= outer.max.x + 0.5f &&
         r.max.y <= outer.max.y + 0.5f;
}

// What the player must be able to see and press on a screen: its visible buttons, toggles and
// sliders, and its titles.
std::vector<Placed> controls_under(GameObject& root, float width) {
  std::vector<Placed> out;
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    // Leaves out the whole branch below a hidden object, as its children are not shown either.
    if (!o.active_in_hierarchy()) return;
    for (const auto& c : o.components()) {
      auto* w = dynamic_cast<Widget*>(c.get());
      if (!w) continue;
      // A disabled button (a locked level, under its lock) is not for pressing.
      auto* button = dynamic_cast<Button*>(w);
      const bool control = (button && button->interactable) || dynamic_cast<Toggle*>(w) || dynamic_cast<Slider*>(w);
      const bool title = dynamic_cast<Text*>(w) && (o.name == "Title" || o.name == "CarName" || o.name == "Logo");
      if (button && !button->interactable) return;  // under its lock, with what it holds
      if (control || title) {
        out.push_back({path_of(o), w->rect(width)});
        // One entry for an object, however many widgets it carries; without the break its entries
        // would have equal paths and be reported as overlapping each other.
        break;
      }
    }
    // Children are walked even when their parent was listed, so a control and one placed inside it
    // can both appear; nested() sorts such pairs out.
    for (GameObject* child : o.children()) walk(*child);
  };
  walk(root);
  return out;
}

// True when one path lies below the other. The added slash keeps siblings apart whose names merely
// begin alike, such as Buttons/Play and Buttons/PlayMore; two equal paths are not nested.
bool nested(const std::string& a, const std::string& b) {
  return a.rfind(b + "/", 0) == 0 || b.rfind(a + "/", 0) == 0;
}

TEST(MenuLayout, EveryScreenFitsFromFourThreeToUltraWideAndNoBannerCoversItsControls) {
  // root is where the controls are gathered, so for a card only its own controls are compared and
  // the screen behind it is left out.
  struct Screen {
    const char* name;
    const char* root;                 // the screen on top
    bool large_banner;                // shown with the large banner instead of the small one
    std::function<void(Screens&)> open;
  };
  const Screen screens[] = {
      {"main menu", "MenuCanvas/MainMenu", false, [](Screens& s) { s.seconds(3.1); }},
      {"garage", "MenuCanvas/Garage", false, [](Screens& s) { s.call(s.m(), "OnGarrage"); }},
      {"garage, locked car", "MenuCanvas/Garage", false,
       [](Screens& s) { s.call(s.m(), "OnGarrage"); s.call(s.m(), "CarChangeNext"); }},
      {"mode", "MenuCanvas/ModePanel", false, [](Screens& s) { s.call(s.m(), "next"); }},
      {"missions", "MenuCanvas/MissionLevels", false, [](Screens& s) { s.call(s.m(), "SelectCareer"); }},
      {"parking", "MenuCanvas/ParkingLevels", false, [](Screens& s) { s.call(s.m(), "SelectParking"); }},
      {"settings", "MenuCanvas/SettingsPanel/Card", false,
       [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Settings"); }},
      {"not enough cash", "MenuCanvas/NotEnoughPanel/Card", false, [](Screens& s) { s.call(s.m(), "Buycar"); }},
      {"free cash", "MenuCanvas/RewardPanel/Card", true, [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/FreeCash"); }},
      {"quit", "MenuCanvas/QuitPanel/Card", false, [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/Quit"); }},
      {"address", "MenuCanvas/LinkPanel/Card", false, [](Screens& s) { s.tap("MenuCanvas/MainMenu/Buttons/MoreGames"); }},
  };
  // 640x480 and 800x600, 1280x720 and 1920x1080, 2560x1080, and a 32:9 monitor.
  const float widths[] = {960.0f, 1280.0f, 1706.7f, 2560.0f};
  for (const Screen& sc : screens) {
    Screens s;
    s.open_menu();
    sc.open(s);
    s.frames(1);
    // The banners as the ad views place them.
    GameObject& small = adnet::build_banner_view(s.engine, {320.0f, 50.0f}, adnet::AdPosition::top, "test");
    GameObject& large = adnet::build_banner_view(s.engine, {300.0f, 250.0f}, adnet::AdPosition::bottom_left, "test");
    // Both banners are built but one is active, the same one whose strip is measured below.
    small.set_active(!sc.large_banner);
    large.set_active(sc.large_banner);
    const Widget& strip = (sc.large_banner ? large : small).child("Strip")->need<Image>();
    for (float width : widths) {
      // The widths belong to a canvas 720 units high: 4:3 gives 960 and 32:9 gives 2560. The
      // screen stays open and only the width changes, so the layouts are measured from the same
      // state.
      s.engine.canvas_width = width;
      const Rect canvas{{0.0f, 0.0f}, {width, canvas_height}};
      const Rect banner = strip.rect(width);
      const std::vector<Placed> controls = controls_under(s.object(sc.root), width);
      // Without this a screen that did not open would leave the loops nothing to check and the
      // test would pass.
      ASSERT_FALSE(controls.empty()) << sc.name;
      for (std::size_t a = 0; a < controls.size(); ++a) {
        const Placed& p = controls[a];
        EXPECT_TRUE(inside(canvas, p.rect)) << sc.name << " at " << width << ": " << p.path << " is cut off";
        EXPECT_FALSE(overlap(banner, p.rect)) << sc.name << " at " << width << ": the banner covers " << p.path;
        // Starts after a, so a pair is compared once and a control never with itself.
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
          if (nested(p.path, controls[b].path)) continue;
          EXPECT_FALSE(overlap(p.rect, controls[b].rect))
              << sc.name << " at " << width << ": " << p.path << " overlaps " << controls[b].path;
        }
      }
    }
  }
}

}  // namespace
}  // namespace rc::testing
