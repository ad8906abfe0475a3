#pragma once
// Class-wide state of the world scripts, kept in the engine's session for one app run.
#include <string_view>

#include "engine/session.hpp"

namespace rc {

struct ArrowDirectionShared {
  static constexpr std::string_view class_name = "ArrowDirection";
  // True at app start: arrows follow the object tagged "StartPoint". Once cleared it stays so.
  bool Check = true;
  static void reflect(SharedTable<ArrowDirectionShared>& t) { t.member("Check", &ArrowDirectionShared::Check); }
};

}  // namespace rc
