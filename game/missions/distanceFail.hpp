#pragma once
// The pursuit's leash: more than 50 units between the player and the reference point fails the
// level and stops both suspects.
#include <string>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class GameManager;
class Level13;

class distanceFail : public Script<distanceFail> {
 public:
  Ref<GameObject> object2;
  Ref<GameManager> gm;
  Ref<Level13> l13;

  static constexpr float limit = 50.0f;

  static TypeInfo reflect();

  void update() override;

 private:
  Ref<GameObject> player;
};

// A distance as the log shows it: the shortest decimal text that reads back as the same float.
std::string distance_text(float distance);

}  // namespace rc
