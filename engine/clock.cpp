/*
 * Converts between calendar dates, day numbers counted from 1970-01-01 and text, and derives the
 * game's current time from them. Arithmetic on dates goes through the day number, so add_days and
 * weekday need no month table. Clock fixes its start in local seconds and adds the elapsed offset,
 * splitting the sum back into a date and time only when asked.
 */
#include "engine/clock.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace rc {

namespace {

constexpr std::array<const char*, 12> month_names = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> weekday_names = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool valid_date(const Date& d) {
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= days_in_month(d.year, d.month);
}

// Civil calendar arithmetic on the proleptic Gregorian calendar.
std::int64_t days_from_date(const Date& d) {
  // The year is counted from March, so a leap day falls at its end; January and February belong to
  // the year before. For 1970-01-01, y is 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080, and
  // 4 * 146097 + 135080 - 719468 gives 0.
  std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (d.month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date date_from_days(std::int64_t z) {
  z += 719468;
  // Division truncates toward zero, so a negative z is shifted first to land in the era below: -1
  // gives era -1, not 0.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

Date add_days(const Date& d, int days) { return date_from_days(days_from_date(d) + days); }

int weekday(const Date& d) {
  const std::int64_t z = days_from_date(d);
  // Day 0 was a Thursday, which gives 4. The second branch keeps earlier days within 0 to 6: day
  // -5 gives 0 + 6, a Saturday.
  return static_cast<int>(z >= -4 ? (z + 4) % 7 : (z + 5) % 7 + 6);
}

std::string long_date_text(const Date& d) {
  if (!valid_date(d)) return {};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %s %d, %d", weekday_names[static_cast<std::size_t>(weekday(d))],
                month_names[static_cast<std::size_t>(d.month - 1)], d.day, d.year);
  return buf;
}

std::optional<Date> parse_long_date(const std::string& text) {
  Date d;
  // ISO first: a plain form an edited file may hold.
  char tail = 0;
  // The %c matches only when something follows the day, so a count of exactly 3 means the text
  // ends there.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &d.year, &d.month, &d.day, &tail) == 3) {
    if (valid_date(d)) return d;
    return std::nullopt;
  }
  std::istringstream in(text);
  std::string weekday_word, month_word;
  char comma = 0;
  if (!(in >> weekday_word >> month_word >> d.day >> comma >> d.year) || comma != ',') return std::nullopt;
  if (weekday_word.empty() || weekday_word.back() != ',') return std::nullopt;
  weekday_word.pop_back();
  std::string rest;
  if (in >> rest) return std::nullopt;
  d.month = 0;
  for (std::size_t i = 0; i < month_names.size(); ++i)
    if (month_word == month_names[i]) d.month = static_cast<int>(i) + 1;
  if (!valid_date(d)) return std::nullopt;
  // The weekday is redundant, so it serves as a check: a name that does not fit the date refuses
  // the text.
  if (weekday_word != weekday_names[static_cast<std::size_t>(weekday(d))]) return std::nullopt;
  return d;
}

std::optional<DateTime> parse_date_time(const std::string& text) {
  DateTime t;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.date.year, &t.date.month, &t.date.day, &t.hour,
                  &t.minute, &t.second, &tail) != 6)
    return std::nullopt;
  if (!valid_date(t.date) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 ||
      t.second > 59)
    return std::nullopt;
  return t;
}

std::string date_time_text(const DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.date.year, t.date.month, t.date.day, t.hour,
                t.minute, t.second);
  return buf;
}

Clock::Clock(std::optional<DateTime> start) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Sampled once at the start, so a daylight saving change during a run does not shift the clock.
  utc_offset_ = local.tm_gmtoff;
  if (start) {
    start_local_ = days_from_date(start->date) * 86400 + start->hour * 3600 + start->minute * 60 + start->second;
  } else {
    start_local_ = static_cast<std::int64_t>(now) + utc_offset_;
  }
}

DateTime Clock::local_now() const {
  const std::int64_t s = start_local_ + static_cast<std::int64_t>(std::floor(offset_));
  // Rounds down, so a time before 1970 keeps a non-negative seconds part: -1 becomes day -1 and
  // second 86399, which is 23:59:59.
  const std::int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
  const std::int64_t secs = s - days * 86400;
  return {date_from_days(days), static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
          static_cast<int>(secs % 60)};
}

std::int64_t Clock::utc_now_seconds() const {
  return start_local_ + static_cast<std::int64_t>(std::floor(offset_)) - utc_offset_;
}

}  // namespace rc
