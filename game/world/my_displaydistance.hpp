#pragma once
// The distance label: the navigation distance stored under "Tolvaniske", in whole metres
// (truncated toward zero) followed by "m".
#include <string>

#include "engine/component.hpp"

namespace rc {

class my_displaydistance : public Script<my_displaydistance> {
 public:
  static TypeInfo reflect() { return TypeBuilder<my_displaydistance>("my_displaydistance"); }
  void update() override;

  static std::string label_for(float metres);
};

}  // namespace rc
