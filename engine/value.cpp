/*
 * Turns script arguments and field values into text or numbers, and compares arguments. Each
 * variant is unpacked by std::visit or a chain of get_if, and both text functions send floats
 * through number_text, so an argument and a field with the same number read the same. Text that
 * holds no number converts to zero instead of throwing.
 */
#include "engine/value.hpp"

#include <cmath>
#include <cstdio>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/reflection.hpp"

namespace rc {

namespace {
// Whole numbers lose their decimal point: 3.0f gives "3" and -0.0f gives "0", while 0.5f gives
// "0.5". The finite check keeps infinity, which equals its own floor, away from the integer cast,
// where it would be undefined.
std::string number_text(float f) {
  if (std::isfinite(f) && std::floor(f) == f && std::fabs(f) < 1e9f) return std::to_string(static_cast<long long>(f));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(f));
  return buf;
}
}  // namespace

std::string to_string(const Arg& arg) {
  struct V {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return number_text(f); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, arg);
}

bool same_arg(const Arg& a, const Arg& b) {
  if (a.index() == b.index()) return a == b;
  // A script writes `1` for a float argument of 1.0: compare numbers as numbers.
  auto number = [](const Arg& x, float& out) {
    // The comma stores the number first and then returns true.
    if (auto* i = std::get_if<int>(&x)) return out = static_cast<float>(*i), true;
    if (auto* f = std::get_if<float>(&x)) return out = *f, true;
    return false;
  };
  float x = 0, y = 0;
  // Text is not a number here, so int 1 equals float 1.0 but not the string "1".
  return number(a, x) && number(b, y) && x == y;
}

std::string describe(const FieldValue& value) {
  struct V {
    std::string operator()(MissingValue) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return number_text(f); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(GameObject* g) const { return g->active_self() ? "active" : "inactive"; }
    std::string operator()(Component* c) const {
      // A component's own script value comes first; without one, the active flag of its object
      // stands in.
      if (auto text = c->script_value()) return *text;
      return c->object().active_self() ? "active" : "inactive";
    }
    std::string operator()(const FieldList& l) const { return std::to_string(l.size()); }
  };
  return std::visit(V{}, value.v);
}

int arg_as_int(const Arg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* s = std::get_if<std::string>(&a)) {
    try {
      // stoi reads a leading number and ignores the rest, so "12abc" gives 12. It throws on text
      // without one or on overflow, and both end as 0.
      return std::stoi(*s);
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

float arg_as_float(const Arg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  if (auto* s = std::get_if<std::string>(&a)) {
    try {
      // Same rule as for integers: a leading number is enough, and a throw becomes 0.
      return std::stof(*s);
    } catch (...) {
      return 0.0f;
    }
  }
  return 0.0f;
}

std::string arg_as_text(const Arg& a) { return to_string(a); }

}  // namespace rc
