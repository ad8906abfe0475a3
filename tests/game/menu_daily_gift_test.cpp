// The daily gift on the game clock: the five-day cycle, one gift a day, missed days, odd dates.
#include "game/core/saved_keys.hpp"
#include "game/menu/dailygift.hpp"
#include "menu_fixture.hpp"

namespace rc::testing {
namespace {

// Plays out days of the gift cycle by moving a fixed game clock and reloading the menu. Opening
// the menu builds a new controller, which decides from the stored count and date whether a gift is
// due; collecting one pays cash and writes both back. That store is what carries the streak from
// one opening to the next, so a test must call open() before it reads statuses or collects, and
// again after moving the clock.
constexpr double day_seconds = 86400.0;

struct Gift : GameFixture {
  using GameFixture::GameFixture;
  // Throws when no menu scene is loaded. Fetch it again after open(), because the load replaces
  // the scene and its controller.
  dailygiftcontroller& controller() { return only<dailygiftcontroller>(); }
  // Opens the menu, which makes a new controller and decides afresh.
  dailygiftcontroller& open() {
    load("MainMenu");
    frames(1);
    return controller();
  }
  // Moves the clock but leaves the open menu alone; the new date counts from the next open().
  // Whole days keep the time of day.
  void next_day(double days = 1.0) { engine.clock().advance_seconds(days * day_seconds); }
  // 0 not yet, 1 collect now, 2 collected, as the item shows it.
  std::vector<int> statuses() {
    std::vector<int> out;
    for (const Ref<dailybonus>& item : controller().gift_items()) {
      const bool gifted = item->giftedpanel->active_self();
      const bool button = item->getgiftbutton->active_self();
      const bool info = item->giftinfo->enabled();
      // A day is either collected or on offer. Both at once would let a player click for a second
      // payment.
      EXPECT_FALSE(gifted && button);
      EXPECT_EQ(info, !gifted) << "the amount hides on a collected day";
      out.push_back(gifted ? 2 : (button ? 1 : 0));
    }
    return out;
  }
  void collect(int item) {
    dailybonus& b = *controller().gift_items().at(static_cast<std::size_t>(item));
    // A failed ASSERT returns from this helper alone: the click is skipped and the calling test
    // runs on. An index past the list throws from at().
    ASSERT_TRUE(b.getgiftbutton->active_self()) << "item " << item << " offers no button";
    b.getgiftbutton->need<Button>().click();
  }
  int cash() const { return prefs.get_int(key::Cash); }
};

using S = std::vector<int>;

TEST(DailyGift, FirstRunOffersDayOneAndCollectingItPaysAHundred) {
  Gift f(at_time(2026, 3, 10));
  dailygiftcontroller& c = f.open();
  // Stops the test here on a wrong size, since the loop below indexes five items.
  ASSERT_EQ(c.gift_items().size(), 5u);
  EXPECT_EQ(f.statuses(), (S{1, 0, 0, 0, 0}));
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(c.gift_items()[k]->day->text, "DAY " + std::to_string(k + 1));
    EXPECT_EQ(c.gift_items()[k]->giftinfo->text, std::to_string(100 * (k + 1)) + "Coins ");
  }
  f.collect(0);
  EXPECT_EQ(f.cash(), 100);
  EXPECT_EQ(f.prefs.get_int(key::dayscount), 1);
  EXPECT_EQ(f.prefs.get_string(key::lastgiftdatetime), "Tuesday, March 10, 2026");
  EXPECT_EQ(f.statuses(), (S{2, 0, 0, 0, 0}));
}

TEST(DailyGift, FiveDaysInARowPayTheCycleAndThenItStartsAgain) {
  Gift f(at_time(2026, 3, 10, 9));
  // Row d has d collected days, then the one on offer: on the third day two 2s, then a 1.
  const S expected[5] = {{1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {2, 2, 1, 0, 0}, {2, 2, 2, 1, 0}, {2, 2, 2, 2, 1}};
  int paid = 0;
  for (int day = 0; day < 5; ++day) {
    f.open();
    EXPECT_EQ(f.statuses(), expected[day]) << "day " << day + 1;
    f.collect(day);
    paid += 100 * (day + 1);
    EXPECT_EQ(f.cash(), paid);
    f.next_day();
  }
  EXPECT_EQ(paid, 1500);
  // The payments are 100 + 200 + 300 + 400 + 500 = 1500, and the stored count goes from 4 to 0
  // rather than to 5.
  EXPECT_EQ(f.prefs.get_int(key::dayscount), 0) << "the fifth gift closes the cycle";
  f.open();
  EXPECT_EQ(f.statuses(), (S{1, 0, 0, 0, 0}));
  f.collect(0);
  EXPECT_EQ(f.cash(), 1600);
}

TEST(DailyGift, ASecondOpeningTheSameDayOffersNothingAndTheCalloutStaysShut) {
  Gift f(at_time(2026, 3, 10, 8));
  f.open();
  f.collect(0);
  // 08:00 plus ten hours is 18:00, still the same date.
  f.engine.clock().advance_seconds(10 * 3600.0);
  dailygiftcontroller& c = f.open();
  EXPECT_FALSE(c.gift_due());
  EXPECT_EQ(f.statuses(), (S{2, 0, 0, 0, 0}));
  // Runs past the three-second delay, so a callout that was merely late would show.
  f.seconds(4.0);
  EXPECT_FALSE(c.rewardPanel->active_self());
  f.call(c, "GetGift");  // not reachable on screen; pays nothing but saves
  EXPECT_EQ(f.cash(), 100);
  EXPECT_EQ(f.prefs.get_int(key::dayscount), 1);
}

TEST(DailyGift, AMissedDayStartsTheCycleAgain) {
  Gift f(at_time(2026, 3, 10));
  f.open();
  f.collect(0);
  f.next_day();
  f.open();
  f.collect(1);
  // Gifts were taken on the 10th and 11th; two days on is the 13th, so the 12th was missed.
  f.next_day(2.0);
  f.open();
  EXPECT_EQ(f.statuses(), (S{1, 0, 0, 0, 0}));
  // The controller restarts at 0 in memory while the store keeps 2 until the next collection
  // overwrites it.
  EXPECT_EQ(f.controller().dayscount, 0);
  EXPECT_EQ(f.prefs.get_int(key::dayscount), 2) << "opening the menu writes nothing";
  f.collect(0);
  EXPECT_EQ(f.cash(), 100 + 200 + 100);
}

TEST(DailyGift, MidnightSeparatesTheDays) {
  Gift f(at_time(2026, 3, 10, 23, 59));
  f.open();
  f.collect(0);
  // 23:59 plus two minutes is 00:01 on the 11th: the calendar date decides, not the hours between
  // gifts.
  f.engine.clock().advance_seconds(120.0);
  f.open();
  EXPECT_EQ(f.statuses(), (S{2, 1, 0, 0, 0}));
}

TEST(DailyGift, TheCalloutOpensThreeSecondsAfterTheMenuStartsWhenAGiftIsDue) {
  Gift f(at_time(2026, 3, 10));
  dailygiftcontroller& c = f.open();
  // With the frame stepped in open() this makes 171 frames, 2.85 s. The next 15 bring it to 186,
  // 3.1 s, so the two checks bracket the three-second mark.
  f.frames(170);
  EXPECT_FALSE(c.rewardPanel->active_self());
  f.frames(15);
  EXPECT_TRUE(c.rewardPanel->active_self());
}

TEST(DailyGift, TheCalloutWaitsForGameTimeNotWallTime) {
  Gift f(at_time(2026, 3, 10));
  dailygiftcontroller& c = f.open();
  // Frames go on being stepped, but at scale 0 they add no game time, so five seconds of them must
  // not open the callout.
  f.engine.time().set_scale(0.0f);
  f.seconds(5.0);
  EXPECT_FALSE(c.rewardPanel->active_self());
  f.engine.time().set_scale(1.0f);
  f.seconds(3.1);
  EXPECT_TRUE(c.rewardPanel->active_self());
}

// One stored state and the clock at opening. The last field is the controller's count, which drops
// to 0 when the streak is broken.
struct DateCase {
  const char* what;
  const char* stored;  // nullptr: no key
  int stored_count;
  DateTime now;
  bool due;
  int count_after_open;
};

class GiftDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(GiftDates, TheStoredDayDecidesWhetherAGiftIsDue) {
  const DateCase& c = GetParam();
  Gift f(c.now);
  // A null pointer leaves the key absent, which is a different case from storing empty text.
  if (c.stored) f.prefs.set_string(key::lastgiftdatetime, c.stored);
  f.prefs.set_int(key::dayscount, c.stored_count);
  dailygiftcontroller& g = f.open();
  EXPECT_EQ(g.gift_due(), c.due) << c.what;
  EXPECT_EQ(g.dayscount, c.count_after_open) << c.what;
}

// The year-on rows fail if only the day and month, or the day of the year, are compared. An ISO
// date is understood and keeps its streak; text that cannot be read as a date still gives a gift,
// but from count 0.
INSTANTIATE_TEST_SUITE_P(
    Days, GiftDates,
    ::testing::Values(
        DateCase{"yesterday", "Monday, March 9, 2026", 3, at_time(2026, 3, 10), true, 3},
        DateCase{"today", "Tuesday, March 10, 2026", 3, at_time(2026, 3, 10), false, 3},
        DateCase{"two days ago", "Sunday, March 8, 2026", 3, at_time(2026, 3, 10), true, 0},
        DateCase{"the same day a year on", "Tuesday, March 10, 2026", 3, at_time(2027, 3, 10), true, 0},
        DateCase{"the next day a year on", "Tuesday, March 10, 2026", 3, at_time(2027, 3, 11), true, 0},
        DateCase{"over new year", "Thursday, December 31, 2026", 2, at_time(2027, 1, 1), true, 2},
        DateCase{"an ISO date", "2026-03-09", 1, at_time(2026, 3, 10), true, 1},
        DateCase{"another culture's text", "09/03/2026", 4, at_time(2026, 3, 10), true, 0},
        DateCase{"garbage", "\xff\xfe not a date", 4, at_time(2026, 3, 10), true, 0},
        DateCase{"empty text", "", 2, at_time(2026, 3, 10), true, 0},
        DateCase{"first run on 1 January", nullptr, 0, at_time(2026, 1, 1), true, 0},
        DateCase{"first run on 2 January", nullptr, 0, at_time(2026, 1, 2), true, 0}));

TEST(DailyGift, AnUnreadableDateIsReplacedByTheNextCollection) {
  Gift f(at_time(2026, 3, 10));
  f.prefs.set_string(key::lastgiftdatetime, "10.03.2026");
  f.open();
  EXPECT_TRUE(f.logged("cannot read the last gift's date"));
  f.collect(0);
  EXPECT_EQ(f.prefs.get_string(key::lastgiftdatetime), "Tuesday, March 10, 2026");
  f.next_day();
  f.open();
  EXPECT_EQ(f.statuses(), (S{2, 1, 0, 0, 0})) << "the streak goes on from the rewritten date";
}

// Yesterday's date keeps the streak, so the count of 7 stands. It lies past all five items: each
// shows as collected and there is no button, hence the call by name.
TEST(DailyGift, ACountOutsideTheCyclePaysNothingAndIsCountedOn) {
  Gift f(at_time(2026, 3, 10));
  f.prefs.set_string(key::lastgiftdatetime, "Monday, March 9, 2026");
  f.prefs.set_int(key::dayscount, 7);
  dailygiftcontroller& c = f.open();
  EXPECT_TRUE(c.gift_due());
  EXPECT_EQ(f.statuses(), (S{2, 2, 2, 2, 2}));
  f.call(c, "GetGift");
  EXPECT_EQ(f.cash(), 0);
  EXPECT_EQ(f.prefs.get_int(key::dayscount), 8);
  // The next day is not the day after a gift it could show: a fresh cycle.
  f.next_day(2.0);
  f.open();
  EXPECT_EQ(f.statuses(), (S{1, 0, 0, 0, 0}));
}

TEST(DailyGift, AStringStoredAsTheCountReadsAsZero) {
  Gift f(at_time(2026, 3, 10));
  f.prefs.set_string(key::dayscount, "three");
  f.prefs.set_string(key::lastgiftdatetime, "Monday, March 9, 2026");
  f.open();
  EXPECT_EQ(f.statuses(), (S{1, 0, 0, 0, 0}));
  // The date alone would continue the streak, but the text count reads as 0, so day one is paid
  // and an integer 1 replaces the text.
  f.collect(0);
  EXPECT_EQ(f.cash(), 100);
  EXPECT_EQ(f.prefs.get_int(key::dayscount), 1);
}

TEST(DailyGift, PaymentAddsToTheBalanceWithoutWrapping) {
  Gift f(at_time(2026, 3, 10));
  f.prefs.set_int(key::Cash, 2147483600);
  f.open();
  f.collect(0);
  // 2147483600 + 100 would pass the int limit of 2147483647, so the balance stops there.
  EXPECT_EQ(f.cash(), 2147483647);
}

}  // namespace
}  // namespace rc::testing
