#pragma once
// The game clock and calendar dates. The clock starts at the real local time or at --now and
// runs with unscaled game time, so scripted runs see reproducible dates.
#include <cstdint>
#include <optional>
#include <string>

namespace rc {

struct Date {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  bool operator==(const Date&) const = default;
};

struct DateTime {
  Date date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Days since 1970-01-01 and back.
std::int64_t days_from_date(const Date& d);
Date date_from_days(std::int64_t days);
Date add_days(const Date& d, int days);
int weekday(const Date& d);  // 0 = Sunday
bool valid_date(const Date& d);

// The long date text of the game's culture, "Wednesday, December 23, 2026", and back. Parsing
// accepts that form and the ISO "2026-12-23"; anything else is nullopt.
std::string long_date_text(const Date& d);
std::optional<Date> parse_long_date(const std::string& text);

// "YYYY-MM-DDTHH:MM:SS".
std::optional<DateTime> parse_date_time(const std::string& text);
std::string date_time_text(const DateTime& t);

class Clock {
 public:
  // Starts at local wall-clock time, or at `start` (local time) when given.
  explicit Clock(std::optional<DateTime> start = std::nullopt);

  DateTime local_now() const;
  // Seconds since the epoch, UTC.
  std::int64_t utc_now_seconds() const;
  void advance_seconds(double seconds) { offset_ += seconds; }
  void tick(double unscaled_seconds) { offset_ += unscaled_seconds; }

 private:
  std::int64_t start_local_ = 0;  // seconds since the epoch, local time read as if UTC
  std::int64_t utc_offset_ = 0;   // local minus UTC, seconds
  double offset_ = 0.0;
};

}  // namespace rc
