/*
 * Finds class-wide members by their script names among the blocks declared so far, reading the
 * block's current value on each call.
 */
#include "engine/session.hpp"

namespace rc {

std::optional<FieldValue> Session::read(std::string_view class_name, std::string_view member) const {
  for (const Entry& e : entries_) {
    if (e.class_name != class_name) continue;
    // A block without the member does not end the search, so two blocks may share a class name.
    for (const SharedMember& m : e.members)
      if (m.name == member) return m.get(e.block.get());
  }
  return std::nullopt;
}

bool Session::has_class(std::string_view class_name) const {
  for (const Entry& e : entries_)
    if (e.class_name == class_name) return true;
  return false;
}

std::vector<std::string> Session::member_names() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    for (const SharedMember& m : e.members) out.push_back(e.class_name + "." + m.name);
  return out;
}

}  // namespace rc
