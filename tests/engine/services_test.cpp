/*
 * Checks date text, the game clock, address filtering and argument comparison as plain functions
 * and values, with no engine behind them. The clock takes a parsed date-time as its start and
 * moves forward by seconds, and the parsers report bad text by an empty result.
 */
#include <gtest/gtest.h>

#include "engine/app_services.hpp"
#include "engine/clock.hpp"
#include "engine/value.hpp"

namespace rc {
namespace {

TEST(Dates, LongDateTextRoundTripsAndDayArithmeticCrossesMonthsAndYears) {
  struct Case {
    Date date;
    const char* text;
  };
  const Case cases[] = {
      {{2026, 12, 23}, "Wednesday, December 23, 2026"},
      {{2024, 2, 29}, "Thursday, February 29, 2024"},
      {{2000, 1, 1}, "Saturday, January 1, 2000"},
      {{1969, 12, 31}, "Wednesday, December 31, 1969"},
  };
  // Runs both ways, so writer and parser must agree on the weekday too, including for a leap day
  // and a date before 1970.
  for (const Case& c : cases) {
    EXPECT_EQ(long_date_text(c.date), c.text);
    auto back = parse_long_date(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, c.date);
  }
  EXPECT_EQ(add_days({2026, 12, 31}, 1), (Date{2027, 1, 1}));
  EXPECT_EQ(add_days({2024, 2, 28}, 1), (Date{2024, 2, 29}));
  EXPECT_EQ(add_days({2025, 3, 1}, -1), (Date{2025, 2, 28}));
  EXPECT_EQ(parse_long_date("2026-03-04"), (Date{2026, 3, 4}));
}

TEST(Dates, UnparseableTextIsRejectedNotGuessed) {
  // Near misses fail as well: 23 December 2026 is a Wednesday, not a Monday; February has no 30th;
  // and a good date followed by more text is refused as a whole.
  for (const char* bad : {"", "yesterday", "Monday, December 23, 2026", "Wednesday, Decembre 23, 2026",
                          "Wednesday, December 32, 2026", "23.12.2026", "2026-02-30", "Wednesday, December 23, 2026 extra"}) {
    EXPECT_FALSE(parse_long_date(bad).has_value()) << bad;
  }
  EXPECT_FALSE(parse_date_time("2026-12-23 10:00:00").has_value());
  EXPECT_FALSE(parse_date_time("2026-12-23T25:00:00").has_value());
  ASSERT_TRUE(parse_date_time("2026-12-23T10:11:12").has_value());
}

TEST(Dates, TheGameClockStartsAtNowAndRunsWithGameTime) {
  Clock clock(parse_date_time("2026-12-23T23:59:30"));
  EXPECT_EQ(clock.local_now().date, (Date{2026, 12, 23}));
  // 23:59:30 plus 31 s is 00:00:01 on the next day.
  clock.tick(31.0);
  EXPECT_EQ(clock.local_now().date, (Date{2026, 12, 24}));
  EXPECT_EQ(clock.local_now().second, 1);
  // Eight days on from 24 December is 1 January, so the year rolls over as well.
  clock.advance_seconds(86400.0 * 8);
  EXPECT_EQ(clock.local_now().date, (Date{2027, 1, 1}));
}

TEST(AppServices, OnlyPlainWebAddressesAreOpened) {
  for (const char* ok : {"https://example.org/privacy", "http://example.org/a?b=c&d=e"}) EXPECT_TRUE(is_openable_url(ok)) << ok;
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.org/ a", "https://x.org/\n--arg",
                          "-https://x.org", "", "ftp://x.org"})
    EXPECT_FALSE(is_openable_url(bad)) << bad;
}

TEST(Values, ArgumentsCompareAsNumbersAcrossKinds) {
  EXPECT_TRUE(same_arg(Arg{1}, Arg{1.0f}));
  EXPECT_FALSE(same_arg(Arg{1}, Arg{2}));
  // The text "1" does not equal the number 1, though its int and float forms match.
  EXPECT_FALSE(same_arg(Arg{1}, Arg{std::string("1")}));
  EXPECT_TRUE(same_arg(Arg{}, Arg{}));
  EXPECT_EQ(describe(FieldValue{2.5f}), "2.5");
  EXPECT_EQ(describe(FieldValue{3.0f}), "3");
  EXPECT_EQ(describe(FieldValue{true}), "true");
  EXPECT_EQ(describe(FieldValue{FieldList{FieldValue{1}, FieldValue{2}}}), "2");
}

}  // namespace
}  // namespace rc
