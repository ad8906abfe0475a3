// Dates as the saved state and the command line give them: whatever parses is a real date that
// prints and parses back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/clock.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto d = rc::parse_long_date(text)) {
    if (!rc::valid_date(*d)) __builtin_trap();
    const auto back = rc::parse_long_date(rc::long_date_text(*d));
    if (!back || !(*back == *d)) __builtin_trap();
    if (rc::date_from_days(rc::days_from_date(*d)) != *d) __builtin_trap();
  }
  if (const auto t = rc::parse_date_time(text)) {
    const auto back = rc::parse_date_time(rc::date_time_text(*t));
    if (!back || !(back->date == t->date) || back->hour != t->hour || back->minute != t->minute || back->second != t->second)
      __builtin_trap();
  }
  return 0;
}
