#pragma once
// Shows `myBody` only while the player is within `clearDistance` of it.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class Object_ON_OFF : public Script<Object_ON_OFF> {
 public:
  Ref<GameObject> myBody;
  Ref<GameObject> Player;
  float clearDistance = 40.0f;

  static TypeInfo reflect() {
    return TypeBuilder<Object_ON_OFF>("Object_ON_OFF")
        .field("myBody", &Object_ON_OFF::myBody)
        .field("Player", &Object_ON_OFF::Player)
        .field("clearDistance", &Object_ON_OFF::clearDistance);
  }
  void remap_refs(const CloneMap& map) override {
    myBody.remap(map);
    Player.remap(map);
  }

  void on_start() override;
  void update() override;
};

}  // namespace rc
