#pragma once
// How scripts name live things: `Class.member`, `Class[n].member`, `Class.member[i]`, and object
// paths; and how values compare.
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
// The member's value as the runner compares it, or nullopt with error set.
std::optional<std::string> read_member(Engine& engine, const MemberPath& path, std::string& error);
// A script argument as a button argument: int, float or text.
Arg parse_arg(const std::string& text);
// Numbers compare as numbers (1 equals 1.0), anything else as text.
bool values_equal(const std::string& expected, const std::string& actual);
// "path (Class.Operation ARG)" for each visible button, for failure messages.
std::vector<std::string> describe_visible_buttons(Engine& engine);
// Whether a player could press this button now: visible, interactable and not covered.
bool button_reachable(Engine& engine, Button& button, std::string* covered_by = nullptr);

}  // namespace rc
