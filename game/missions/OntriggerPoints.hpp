#pragma once
// A marker that only notes in the log when an end point touches it.
#include "engine/component.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"

namespace rc {

class OntriggerPoints : public Script<OntriggerPoints> {
 public:
  static TypeInfo reflect() { return TypeBuilder<OntriggerPoints>("OntriggerPoints"); }

  void on_trigger_enter(GameObject& other) override {
    if (other.compare_tag("EndPoint")) log().info("collided");
  }
};

}  // namespace rc
