// The garage: the car on display and what it shows, car and paint purchases, paint application.
#include "content/car_paint.hpp"
#include "game/core/saved_keys.hpp"
#include "menu_fixture.hpp"
#include "game/menu/menu_widgets.hpp"
#include "game/menu/RotateAroundCar.hpp"
#include "packages/orbit/orbit_camera.hpp"

namespace rc::testing {
namespace {

// Drives the menu through its handlers by name and reads the result back from widgets and stored
// keys. The menu is loaded in open(), so a test first writes the keys that must be there at start.
// m() looks the controller up anew at each call, so it follows instance when a scene is loaded
// again.
struct Garage : GameFixture {
  gui& m() { return shared<guiShared>().instance.get(); }
  void open(int frames_after = 1) {
    load("MainMenu");
    frames(1);
    call(m(), "OnGarrage");
    frames(frames_after);
  }
  // Steps forward until the wanted car is on display, wrapping if needed: from 2 to 1 takes two
  // presses, 2 to 0 to 1. The index runs over 0 to 2, so another value would loop for ever. One
  // frame runs even when no press was needed.
  void show(int car) {
    while (m().i != car) call(m(), "CarChangeNext");
    frames(1);
  }
  // Gives -1 when no model is active. A second active one is reported by EXPECT, which does not
  // stop the scan, so the result is then the highest active index.
  int active_model() {
    int shown = -1;
    for (int k = 0; k < 3; ++k)
      if (m().Car[static_cast<std::size_t>(k)]->active_self()) {
        EXPECT_EQ(shown, -1) << "two models shown";
        shown = k;
      }
    return shown;
  }
};

TEST(GarageDisplay, EachCarShowsItsRatingsLockAndColourPanel) {
  Garage f;
  f.prefs.set_int(key::Car3, 1);
  f.open();
  struct Row {
    int car;
    bool locked;
    bool price1, price2;
    float speed, brake, control;
    int colour_panel;  // 0 none
  };
  // Only Car3 is bought, and car keys count from one while indexes count from zero, so index 2 is
  // open and index 1 is locked. A locked car has a price tag and no colour panel.
  const Row rows[] = {{0, false, false, false, 60, 75, 70, 1}, {1, true, true, false, 70, 80, 75, 0},
                      {2, false, false, false, 80, 85, 70, 3}};
  for (const Row& r : rows) {
    f.show(r.car);
    gui& m = f.m();
    EXPECT_EQ(f.active_model(), r.car);
    EXPECT_EQ(f.prefs.get_int(key::Cars), r.car) << "the car on display is written, bought or not";
    EXPECT_EQ(m.Lock->active_self(), r.locked) << r.car;
    EXPECT_EQ(m.buybtn->active_self(), r.locked) << r.car;
    EXPECT_EQ(m.GarageNextbtn->active_self(), !r.locked) << r.car;
    if (r.locked) {
      EXPECT_EQ(m.textcar1->active_self(), r.price1);
      EXPECT_EQ(m.textcar2->active_self(), r.price2);
    }
    EXPECT_EQ(m.slider_speed->value(), r.speed);
    EXPECT_EQ(m.slider_brake->value(), r.brake);
    EXPECT_EQ(m.slider_control->value(), r.control);
    EXPECT_EQ(m.color1->active_self(), r.colour_panel == 1) << r.car;
    EXPECT_EQ(m.color2->active_self(), r.colour_panel == 2) << r.car;
    EXPECT_EQ(m.color3->active_self(), r.colour_panel == 3) << r.car;
  }
  // A locked third car shows the third car's price.
  f.prefs.set_int(key::Car3, 0);
  // The third car is still on display and no button is pressed: one frame must be enough for the
  // garage to notice the changed key and put up the price.
  f.frames(1);
  EXPECT_FALSE(f.m().textcar1->active_self());
  EXPECT_TRUE(f.m().textcar2->active_self());
}

// No frame runs between a press and its checks, so both the index and the active model have to
// change inside the handler itself.
TEST(GarageDisplay, ChangingCarsWrapsRoundBothWays) {
  Garage f;
  f.open();
  f.call(f.m(), "CarChangePrevious");
  EXPECT_EQ(f.m().i, 2);
  EXPECT_EQ(f.active_model(), 2);
  f.call(f.m(), "CarChangeNext");
  EXPECT_EQ(f.m().i, 0);
  EXPECT_EQ(f.active_model(), 0);
}

TEST(GarageDisplay, TheSavedCarIsShownAtStartEvenWhenNotBought) {
  struct Case {
    int saved;
    int shown;
  };
  // Saved values 1 and 2 are used as they are, though nothing is bought; 7 and -1 lie outside 0 to
  // 2 and fall back to the first car.
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{7, 0}, Case{-1, 0}}) {
    Garage f;
    f.prefs.set_int(key::Cars, c.saved);
    f.load("MainMenu");
    f.frames(1);
    EXPECT_EQ(f.m().i, c.shown) << c.saved;
    EXPECT_EQ(f.active_model(), c.shown) << c.saved;
    if (c.shown == 1) {
      EXPECT_TRUE(f.m().Lock->active_self());
    }
  }
}

TEST(GarageCamera, OrbitsOnlyInTheGarageAndGoesHomeOnTheWayBack) {
  Garage f;
  f.load("MainMenu");
  f.frames(1);
  OrbitCamera& orbit = f.m().cam->object().need<OrbitCamera>();
  EXPECT_FALSE(orbit.enabled());
  f.call(f.m(), "OnGarrage");
  EXPECT_TRUE(orbit.enabled());
  // Moves the camera off by hand, so the way back has a real distance to undo and the position
  // check cannot pass merely because nothing moved it.
  f.m().cam->object().set_position({3.0f, 9.0f, 3.0f});
  f.call(f.m(), "OnGarrageBack");
  EXPECT_FALSE(orbit.enabled());
  EXPECT_TRUE(f.m().MainMenu_Panel->active_self());
  EXPECT_FALSE(f.m().Garrage_Panel->active_self());
  const glm::vec3 d = f.m().cam->object().position() - f.m().campPosition->position();
  EXPECT_LT(glm::length(d), 1e-4f);
}

struct BuyCase {
  int cash;
  int car;
  int car2, car3, cash_after;
  bool refused;
};

class GarageBuyCar : public ::testing::TestWithParam<BuyCase> {};

TEST_P(GarageBuyCar, BuysOnlyWhenTheBalanceCoversThePrice) {
  const BuyCase& c = GetParam();
  Garage f;
  f.prefs.set_int(key::Cash, c.cash);
  f.open();
  f.show(c.car);
  f.call(f.m(), "Buycar");
  EXPECT_EQ(f.prefs.get_int(key::Car2), c.car2);
  EXPECT_EQ(f.prefs.get_int(key::Car3), c.car3);
  EXPECT_EQ(f.prefs.get_int(key::Cash), c.cash_after);
  EXPECT_EQ(f.m().NotEnoughPanel->active_self(), c.refused);
  if (!c.refused) {
    f.frames(1);
    EXPECT_TRUE(f.m().GarageNextbtn->active_self()) << "a bought car opens the way on";
  }
}

// Both prices are tried at the exact amount and at one less: 1500 buys the second car and leaves
// 0, 1499 is refused and stays 1499. A negative balance is refused and kept. The first car is not
// for sale, so 9000 is refused too and both car keys stay 0.
INSTANTIATE_TEST_SUITE_P(Prices, GarageBuyCar,
                         ::testing::Values(BuyCase{1500, 1, 1, 0, 0, false}, BuyCase{1499, 1, 0, 0, 1499, true},
                                           BuyCase{3000, 2, 0, 1, 0, false}, BuyCase{2999, 2, 0, 0, 2999, true},
                                           BuyCase{-40, 1, 0, 0, -40, true}, BuyCase{9000, 0, 0, 0, 9000, true}));

// op is the handler to press and key the preference a purchase sets to 1. The key carries the
// car's suffix while the handler name does not: buy_colorblue on the second car sets blue_1.
struct PaintCase {
  int car;
  const char* op;
  const char* key;  // "" for the car's free colour
};

class GaragePaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(GaragePaint, APurchaseCostsTwoHundredOnceAndUnlocksOnlyThatCar) {
  const PaintCase& c = GetParam();
  Garage f;
  f.prefs.set_int(key::Car2, 1);
  f.prefs.set_int(key::Car3, 1);
  // Exactly the price, so one purchase must leave 0. The cash is raised to 500 later so that a
  // second charge would show as 300 rather than as a refusal.
  f.prefs.set_int(key::Cash, 200);
  f.open();
  f.show(c.car);
  f.call(f.m(), c.op);
  // For the free colour the buy handler answers with the same notice as for too little cash,
  // although 200 would cover the price, and takes nothing.
  if (std::string(c.key).empty()) {
    EXPECT_TRUE(f.m().NotEnoughPanel->active_self()) << "a free colour has nothing to buy";
    EXPECT_EQ(f.prefs.get_int(key::Cash), 200);
    return;
  }
  EXPECT_EQ(f.prefs.get_int(c.key), 1);
  EXPECT_EQ(f.prefs.get_int(key::Cash), 0);
  EXPECT_FALSE(f.m().NotEnoughPanel->active_self());
  // Its lock image, which holds this buy button, is gone.
  const std::string colour = std::string(c.op).substr(std::string("buy_color").size());
  // Panels count from one and the colour is what follows buy_color in the handler's name: car 1
  // with buy_colorblue gives Colors2/blue/Lock.
  EXPECT_FALSE(f.object("MenuCanvas/Garage/Colors" + std::to_string(c.car + 1) + "/" + colour + "/Lock").active_self());
  // Owned now: pressing buy again charges nothing.
  f.prefs.set_int(key::Cash, 500);
  f.call(f.m(), c.op);
  EXPECT_EQ(f.prefs.get_int(key::Cash), 500);
  EXPECT_FALSE(f.m().NotEnoughPanel->active_self());
}

INSTANTIATE_TEST_SUITE_P(Keys, GaragePaint,
                         ::testing::Values(PaintCase{0, "buy_colorred", "red"}, PaintCase{0, "buy_colorblue", ""},
                                           PaintCase{0, "buy_colorpurple", "purple"},
                                           PaintCase{1, "buy_colorgreen", ""}, PaintCase{1, "buy_colorblue", "blue_1"},
                                           PaintCase{1, "buy_colorwhite", "white_1"}, PaintCase{2, "buy_colorred", ""},
                                           PaintCase{2, "buy_colorgreen", "green_2"},
                                           PaintCase{2, "buy_coloryellow", "yellow_2"}));

TEST(GaragePaintKeys, EveryCarHasOneFreeColourAndFiveKeys) {
  // Columns follow the order of Paint: red, green, blue, yellow, white, purple. The first car's
  // keys have no suffix, the second's end in _1 and the third's in _2; the empty cell is the free
  // colour.
  const char* expected[3][6] = {{"red", "green", "", "yellow", "white", "purple"},
                                {"red_1", "", "blue_1", "yellow_1", "white_1", "purple_1"},
                                {"", "green_2", "blue_2", "yellow_2", "white_2", "purple_2"}};
  for (int car = 0; car < 3; ++car)
    for (int p = 0; p < 6; ++p) EXPECT_EQ(paint_key(car, static_cast<Paint>(p)), expected[car][p]) << car << " " << p;
  // An index past the last car also gives the empty key, so an empty result alone does not tell a
  // free colour from a car that does not exist.
  EXPECT_EQ(paint_key(3, Paint::red), "");
}

TEST(GaragePaint, TooLittleCashShowsTheNoticeAndWritesNothing) {
  Garage f;
  f.prefs.set_int(key::Cash, 199);
  f.open();
  f.call(f.m(), "buy_colorred");
  EXPECT_TRUE(f.m().NotEnoughPanel->active_self());
  // has_key is stricter than reading the value: a refused purchase must not even leave a stored 0
  // behind.
  EXPECT_FALSE(f.prefs.has_key("red"));
  EXPECT_EQ(f.prefs.get_int(key::Cash), 199);
}

TEST(GaragePaint, ABoughtColourForOneCarStaysLockedOnTheOthers) {
  Garage f;
  f.prefs.set_int(key::Car2, 1);
  f.prefs.set_int(key::Cash, 200);
  f.open();
  f.call(f.m(), "buy_coloryellow");
  EXPECT_EQ(f.prefs.get_int("yellow"), 1);
  EXPECT_EQ(f.prefs.get_int("yellow_1"), 0);
  EXPECT_TRUE(f.m().lockyellowimage_1->active_self());
  EXPECT_FALSE(f.m().lockyellowimage->active_self());
}

// The keys are written before the menu loads. white_2 hides its lock although the test never sets
// Car3, and green, never stored, keeps its lock.
TEST(GaragePaint, StoredKeysHideTheirLocksAtStart) {
  Garage f;
  f.prefs.set_int("white_2", 1);
  f.prefs.set_int("red", 1);
  f.prefs.set_int("purple_1", 7);  // not 1: still locked
  f.load("MainMenu");
  f.frames(1);
  EXPECT_FALSE(f.m().lockwhiteimage_2->active_self());
  EXPECT_FALSE(f.m().lockredimage->active_self());
  EXPECT_TRUE(f.m().lockpurpleimage_1->active_self());
  EXPECT_TRUE(f.m().lockgreenimage->active_self());
}

TEST(GarageApply, AnOwnedColourRepaintsTheSharedMaterialsAndANotOwnedOneDoesNothing) {
  Garage f;
  f.prefs.set_int(key::Car2, 1);
  f.open();
  gui& m = f.m();
  const glm::vec4 before = m.car_mat1[0]->color;
  f.call(m, "red");  // not bought for the first car
  EXPECT_EQ(m.car_mat1[0]->color, before);
  f.prefs.set_int("red", 1);
  f.call(m, "red");
  // car_1 holds the first car's colours in Paint order, so 0 is red and 2, used below, is blue.
  EXPECT_EQ(m.car_mat1[0]->color, m.car_1[0].color);
  EXPECT_EQ(m.car_mat1[1]->color, m.car_1[0].color) << "both body materials of the first car";
  f.call(m, "blue");  // the first car's free colour
  EXPECT_EQ(m.car_mat1[0]->color, m.car_1[2].color);
  // The colour handlers act on the car on display, so the second car must be shown before its
  // green is pressed.
  f.show(1);
  f.call(m, "green");  // the second car's free colour
  EXPECT_EQ(m.car_mat2->color, m.car_2[1].color);
  EXPECT_EQ(m.car_mat1[0]->color, m.car_1[2].color) << "the first car keeps its paint";
  // The models use the materials themselves, so what is drawn changes at once.
  const MeshRenderer& body = m.Car[1]->child("Body")->need<MeshRenderer>();
  // Reads the colour through the model's renderer, with no frame since the press, so a renderer
  // holding its own copy of the material would fail here.
  EXPECT_EQ(body.current_material().color, m.car_2[1].color);
}

TEST(GarageDisplay, ABoughtCarNeverShowsAPriceTagWhateverWayItIsReached) {
  Garage f;
  f.open();
  auto price_seen = [&] {
    return f.m().textcar1->need<Image>().visible() || f.m().textcar2->need<Image>().visible();
  };
  f.show(2);
  EXPECT_TRUE(f.m().textcar2->need<Image>().visible()) << "the third car's price, while it is not bought";
  f.call(f.m(), "CarChangeNext");  // wraps round to the first car
  f.frames(1);
  EXPECT_FALSE(price_seen());
  f.call(f.m(), "OnGarrageBack");
  f.call(f.m(), "OnGarrage");
  f.frames(1);
  EXPECT_FALSE(price_seen()) << "also after going back and opening the garage again";
  // The first car is still on display after the reopening, so one press brings the second car, and
  // its own tag must return without the third car's.
  f.show(1);
  EXPECT_TRUE(f.m().textcar1->need<Image>().visible());
  EXPECT_FALSE(f.m().textcar2->need<Image>().visible());
}

TEST(GarageDisplay, EachCarShowsItsNameAndItsRatingsAsBarsNotSliders) {
  Garage f;
  f.open();
  const GarageLook& look = f.object("MenuCanvas/Garage").need<GarageLook>();
  struct Row {
    int car;
    const char* name;
    float speed, brake, control;
  };
  for (const Row& r : {Row{0, "CITY HOPPER", 60, 75, 70}, Row{1, "STREET HAWK", 70, 80, 75}, Row{2, "THUNDER GT", 80, 85, 70}}) {
    f.show(r.car);
    EXPECT_EQ(look.car_name->text, r.name);
    ASSERT_EQ(look.bars.size(), 3u);
    const float ratings[3] = {r.speed, r.brake, r.control};
    // A rating fills the bar by its hundredth: 75 must give a fill of 0.75 and the text 75.
    for (std::size_t k = 0; k < 3; ++k) {
      const GarageLook::Bar& bar = look.bars[k];
      EXPECT_FALSE(bar.rating->visible()) << "a slider would look draggable";
      EXPECT_NEAR(bar.fill->fill_amount(), ratings[k] / 100.0f, 1e-4f) << r.car << " " << k;
      EXPECT_EQ(bar.value->text, std::to_string(static_cast<int>(ratings[k]))) << r.car << " " << k;
    }
  }
}

TEST(GaragePaintForTheRun, TheAppliedColourIsMarkedAndWornByTheLevelCarAndStillOnAfterHome) {
  Garage f;
  f.prefs.set_int("red", 1);
  f.open();
  f.call(f.m(), "red");
  f.frames(1);
  const GarageLook& look = f.object("MenuCanvas/Garage").need<GarageLook>();
  EXPECT_EQ(look.applied_colour(0), static_cast<int>(Paint::red));
  EXPECT_TRUE(f.object("MenuCanvas/Garage/Colors1/red/Applied").active_self());
  EXPECT_FALSE(f.object("MenuCanvas/Garage/Colors1/blue/Applied").active_self());
  EXPECT_EQ(f.prefs.get_string("paint"), "red") << "remembered for the next start";
  const glm::vec4 red = f.m().car_1[0].color;

  struct Level {
    const char* scene;
    int mode;
    const char* body;
  };
  for (const Level& l : {Level{"SampleScene 2", mode_parking, "Car 1/Body"}, Level{"SampleScene 1", mode_missions, "Car 1/Body"}}) {
    f.prefs.set_int(key::Mode, l.mode);
    f.prefs.set_int(key::Parking, 1);
    f.prefs.set_int(key::Level, 1);
    f.load(l.scene);
    f.frames(1);
    const MeshRenderer& body = f.object(l.body).need<MeshRenderer>();
    // Checks where the colour comes from as well as what it is: the body must use the engine's
    // material for car 0, not merely look red.
    EXPECT_EQ(body.shared_material(), car_body_material(f.engine, 0)) << l.scene;
    EXPECT_EQ(body.current_material().color, red) << l.scene;
  }
  f.load("MainMenu");
  f.frames(1);
  EXPECT_EQ(f.m().car_mat1[0]->color, red) << "the menu car is not repainted on the way home";
}

// stored is the bare colour name remembered for the car, while owned_key is the purchase key with
// the car's suffix; worn is the colour expected once both are weighed.
struct RememberedPaint {
  const char* what;
  int car;
  const char* stored;
  const char* owned_key;  // set to 1 before the start; "" for none
  Paint worn;
};

class GaragePaintAtStart : public ::testing::TestWithParam<RememberedPaint> {};

TEST_P(GaragePaintAtStart, ARememberedColourIsWornOnlyWhileTheCarOwnsIt) {
  const RememberedPaint& c = GetParam();
  Garage f;  // a new engine: a new run of the app over the stored keys
  f.prefs.set_string(applied_paint_key(c.car), c.stored);
  if (*c.owned_key) f.prefs.set_int(c.owned_key, 1);
  f.load("MainMenu");
  f.frames(1);
  const GarageLook& look = f.object("MenuCanvas/Garage").need<GarageLook>();
  EXPECT_EQ(look.applied_colour(c.car), static_cast<int>(c.worn)) << c.what;
}

// Where the remembered colour is not owned or not a colour, the car falls back to its free one:
// blue for the first car, red for the third. A stored yellow on the first car is not covered by
// yellow_1, which belongs to the second.
INSTANTIATE_TEST_SUITE_P(
    Keys, GaragePaintAtStart,
    ::testing::Values(RememberedPaint{"bought and applied", 0, "red", "red", Paint::red},
                      RememberedPaint{"applied but not owned", 0, "red", "", Paint::blue},
                      RememberedPaint{"another car's purchase", 0, "yellow", "yellow_1", Paint::blue},
                      RememberedPaint{"the free colour", 1, "green", "", Paint::green},
                      RememberedPaint{"second car", 1, "white", "white_1", Paint::white},
                      RememberedPaint{"third car", 2, "purple", "purple_2", Paint::purple},
                      RememberedPaint{"not a colour", 2, "mauve", "", Paint::red}),
    [](const auto& param_info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "another car's
      // purchase" becomes another_car_s_purchase. Just spaces and apostrophes are replaced; a new
      // text with other punctuation needs more here.
      std::string n = param_info.param.what;
      for (char& ch : n)
        if (ch == ' ' || ch == '\'') ch = '_';
      return n;
    });

TEST(GarageAds, TheFirstVisitOfARunAsksForAnInterstitialOnlyOnce) {
  Garage f;
  f.load("Splash");  // creates the ad manager
  f.load("MainMenu");
  f.frames(1);
  EXPECT_EQ(f.shared<guiShared>().adsshow, 0);
  f.call(f.m(), "OnGarrage");
  EXPECT_EQ(f.shared<guiShared>().adsshow, 1);
  f.call(f.m(), "OnGarrageBack");
  // Loads the menu again within the same engine: the count lives in guiShared, which outlives the
  // scene, so the second visit must leave it at 1.
  f.load("MainMenu");
  f.frames(1);
  f.call(f.m(), "OnGarrage");
  EXPECT_EQ(f.shared<guiShared>().adsshow, 1) << "not saved, but kept for the run";
}

}  // namespace
}  // namespace rc::testing

namespace rc::testing {
namespace {

TEST(RotateAroundCar, StartsAtItsDistanceFacingTheTargetAndCirclesSevenDegreesASecond) {
  GameFixture f;
  GameObject& target = f.engine.create("Target");
  target.local_position = {2.0f, 0.5f, 3.0f};
  GameObject& o = f.engine.create("Orbiter");
  o.local_position = {50.0f, 9.0f, 50.0f};  // replaced at start
  o.set_euler({0.0f, 90.0f, 0.0f});          // facing +x
  auto& r = o.add<RotateAroundCar>();
  EXPECT_FLOAT_EQ(r.distance, 10.0f);
  r.target = &target;
  r.distance = 4.0f;
  f.frames(1);
  auto angle_around = [&] {
    const glm::vec3 d = o.position() - target.position();
    return glm::degrees(std::atan2(d.x, d.z));
  };
  const float start = angle_around();
  EXPECT_NEAR(glm::length(o.position() - target.position()), 4.0f, 1e-4f);
  EXPECT_NEAR(o.position().y, target.position().y, 1e-4f);
  f.frames(599);  // ten seconds in all
  EXPECT_NEAR(glm::length(o.position() - target.position()), 4.0f, 1e-3f);
  float turned = angle_around() - start;
  // The angle jumps by 360 where it passes 180, so a start of 150 and an end of -140 give -290,
  // which becomes 70. Turning the other way would come out as 290 and fail.
  if (turned < 0.0f) turned += 360.0f;
  // start was taken after the first frame, so 599 frames lie between the readings: at sixty a
  // second and 7 degrees a second that is about 69.9, well within 0.3 of 70.
  EXPECT_NEAR(turned, 70.0f, 0.3f);
  const glm::vec3 to_target = glm::normalize(target.position() - o.position());
  EXPECT_GT(glm::dot(o.forward(), to_target), 0.9999f) << "it keeps facing the target";
}

}  // namespace
}  // namespace rc::testing
