#pragma once
// How scripts name operations (`Class.operation`, `Class[n].operation`) and buttons, and how
// values compare. Values themselves are read through value paths (app/value_path.hpp).
#include <optional>
#include <string>
#include <vector>

#include "engine/value.hpp"

namespace rc {

class Engine;
class Component;
class Button;

struct MemberPath {
  std::string cls;
  int instance = 0;
  std::string member;
  int element = -1;  // -1: the member itself
  std::string text() const;
};

std::optional<MemberPath> parse_member_path(const std::string& text);
// The n-th instance of a script class in hierarchy order (inactive objects included).
Component* find_instance(Engine& engine, const std::string& cls, int instance);
// A script argument as a button argument: int, float or text.
Arg parse_arg(const std::string& text);
// Splits "name[3]" into name and index; index -1 when there is no bracket.
bool split_index(const std::string& text, std::string& name, int& index);
// Numbers compare as numbers (1 equals 1.0), within an absolute tolerance when one is given and
// else 1e-5 relative; anything else as text.
bool values_equal(const std::string& expected, const std::string& actual, std::optional<double> within = std::nullopt);
// "path (Class.Operation ARG)" for each visible button, for failure messages.
std::vector<std::string> describe_visible_buttons(Engine& engine);
// Whether a player could press this button now: visible, interactable and not covered.
bool button_reachable(Engine& engine, Button& button, std::string* covered_by = nullptr);

}  // namespace rc
