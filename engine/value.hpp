#pragma once
// Values that cross the boundary between scripts and the outside: button arguments, fields
// read and written by the script runner and the debug overlay.
#include <string>
#include <variant>
#include <vector>

namespace rc {

class GameObject;
class Component;

// A button's optional argument, or an operation's single parameter.
using Arg = std::variant<std::monostate, int, float, std::string>;

std::string to_string(const Arg& arg);
bool same_arg(const Arg& a, const Arg& b);

// A field as seen from outside. Object and component views are non-owning and valid only for
// the frame in which they were read.
struct FieldValue;
using FieldList = std::vector<FieldValue>;
struct MissingValue {};
struct FieldValue {
  std::variant<MissingValue, bool, int, float, std::string, GameObject*, Component*, FieldList> v;
};

// The text the script runner compares: numbers as numbers, bools as true/false, objects as
// active/inactive, widgets as their state, lists as their length.
std::string describe(const FieldValue& value);

}  // namespace rc
