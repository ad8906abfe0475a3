/*
 * Parses the names scripts use for members, finds live instances, turns words into button
 * arguments, compares values and reports on buttons. split_index is the common base for bracketed
 * names, here and in value paths, and find_instance gives those paths their starting component.
 */
#include "app/script_access.hpp"

#include <cmath>
#include <limits>

#include "app/commands.hpp"
#include "app/value_path.hpp"
#include "engine/engine.hpp"
#include "engine/ui.hpp"
#include "engine/ui_input.hpp"

namespace rc {

namespace {
// Appends piece by piece: g++ 12 warns falsely (-Wrestrict) on "[" + to_string(i) + "]" at -O2.
std::string& append_index(std::string& s, int index) {
  s += '[';
  s += std::to_string(index);
  s += ']';
  return s;
}
}  // namespace

std::string MemberPath::text() const {
  std::string s = cls;
  // Instance 0 is left out, so `A[0].b` prints as `A.b`, which parses back to the same path.
  if (instance != 0) append_index(s, instance);
  s += '.';
  s += member;
  if (element >= 0) append_index(s, element);
  return s;
}

bool split_index(const std::string& text, std::string& name, int& index) {
  const std::size_t open = text.find('[');
  if (open == std::string::npos) {
    name = text;
    index = -1;
    return !name.empty();
  }
  if (text.back() != ']') return false;
  name = text.substr(0, open);
  long long v = 0;
  // For `car[12]` open is 3 and the size is 7, so the 2 characters `12` are read. The upper limit
  // also keeps the cast to int in range.
  if (!parse_int(text.substr(open + 1, text.size() - open - 2), v) || v < 0 || v > 1000000) return false;
  index = static_cast<int>(v);
  return !name.empty();
}

std::optional<MemberPath> parse_member_path(const std::string& text) {
  // The first dot divides class from member: `A[2].b[1]` gives class A, instance 2, member b,
  // element 1.
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size()) return std::nullopt;
  MemberPath p;
  int idx = -1;
  if (!split_index(text.substr(0, dot), p.cls, idx)) return std::nullopt;
  p.instance = idx < 0 ? 0 : idx;
  if (!split_index(text.substr(dot + 1), p.member, p.element)) return std::nullopt;
  return p;
}

Component* find_instance(Engine& engine, const std::string& cls, int instance) {
  int seen = 0;
  for (Component* c : engine.components_of_kind(cls)) {
    // Objects waiting to be destroyed do not count, so later instances move down by one as soon as
    // one is marked.
    if (c->object().destroy_pending()) continue;
    if (seen == instance) return c;
    ++seen;
  }
  return nullptr;
}

Arg parse_arg(const std::string& text) {
  long long i = 0;
  // A whole number too big for an int, such as 3000000000, goes on to the float test below.
  if (parse_int(text, i) && i >= INT32_MIN && i <= INT32_MAX) return static_cast<int>(i);
  double d = 0;
  // Past the float range a cast would be undefined; such a word stays text.
  if (parse_number(text, d) && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
  return text;
}

bool values_equal(const std::string& expected, const std::string& actual, std::optional<double> within) {
  double a = 0, b = 0;
  if (parse_number(expected, a) && parse_number(actual, b)) {
    // With no tolerance given, 100 and 100.0005 are equal, as the limit there is about 0.001. The
    // 1.0 keeps the limit from shrinking below 1e-5 for values near zero.
    const double allowed = within ? *within : 1e-5 * std::max({1.0, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= allowed;
  }
  return expected == actual;
}

std::vector<std::string> describe_visible_buttons(Engine& engine) {
  std::vector<std::string> out;
  for (Button* b : engine.components<Button>()) {
    if (!b->visible()) continue;
    std::string s = b->object().path();
    for (const Binding& bind : b->on_click) {
      Component* t = bind.target.get_if();
      s += " (";
      // A binding whose target does not resolve is still listed, with ? in place of the class.
      s += t ? std::string(t->kind()) : std::string("?");
      s += '.';
      s += bind.operation;
      if (!std::holds_alternative<std::monostate>(bind.arg)) {
        s += ' ';
        s += to_string(bind.arg);
      }
      s += ')';
    }
    if (!b->interactable) s += " [disabled]";
    out.push_back(std::move(s));
  }
  return out;
}

bool button_reachable(Engine& engine, Button& button, std::string* covered_by) {
  if (!button.pressable()) return false;
  const Rect r = button.rect(engine.canvas_width);
  // Only the button's centre is tested. covered_by is set only when another widget lies on top
  // there, so a false result that leaves it untouched means the button is not pressable.
  Widget* top = ui_hit_test(engine, r.center());
  if (top == &button || !top) return true;
  // A raycast child of the button (its icon) is part of it.
  for (GameObject* p = &top->object(); p; p = p->parent())
    if (p == &button.object()) return true;
  if (covered_by) *covered_by = top->object().path();
  return false;
}

}  // namespace rc
