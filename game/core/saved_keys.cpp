/*
 * Turns cars and paints into the names their purchases are stored under, and keeps the arithmetic
 * and defaults for stored values in one place. Keys are built from a colour name and a car suffix,
 * so both tables are part of the save format: changing an entry orphans what players already own.
 */
#include "game/core/saved_keys.hpp"

#include <climits>

#include "engine/prefs.hpp"

namespace rc {

const char* paint_name(Paint paint) {
  switch (paint) {
    case Paint::red: return "red";
    case Paint::green: return "green";
    case Paint::blue: return "blue";
    case Paint::yellow: return "yellow";
    case Paint::white: return "white";
    case Paint::purple: return "purple";
  }
  return "";
}

namespace {
const char* const car_suffix[car_count] = {"", "_1", "_2"};
}

Paint free_paint(int car) {
  static constexpr Paint free[car_count] = {Paint::blue, Paint::green, Paint::red};
  return car >= 0 && car < car_count ? free[car] : Paint::blue;
}

// Yellow on the second car gives "yellow_1"; green there is free and gives an empty key, as a bad
// car index does.
std::string paint_key(int car, Paint paint) {
  // Each car has one free colour, which has no key.
  if (car < 0 || car >= car_count || paint == free_paint(car)) return {};
  return std::string(paint_name(paint)) + car_suffix[car];
}

std::string applied_paint_key(int car) {
  if (car < 0 || car >= car_count) return {};
  return std::string("paint") + car_suffix[car];
}

bool parse_paint(const std::string& name, Paint& out) {
  // An unknown name leaves out untouched.
  for (int p = 0; p < paint_count; ++p)
    if (name == paint_name(static_cast<Paint>(p))) {
      out = static_cast<Paint>(p);
      return true;
    }
  return false;
}

void add_cash(Prefs& prefs, int amount) {
  // Summed in long long, because an int sum could overflow before the limits below are applied.
  const long long sum = static_cast<long long>(prefs.get_int(key::Cash)) + amount;
  prefs.set_int(key::Cash, static_cast<int>(sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : sum)));
}

float level_volume(const Prefs& prefs, const std::string& volume_key) {
  return prefs.has_key(volume_key) ? prefs.get_float(volume_key) : 1.0f;
}

}  // namespace rc
