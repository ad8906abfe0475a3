#pragma once
// Class-wide state of the mission scripts, kept in the engine's session: it outlives a scene
// reload and ends with the app run. Defaults are the values at app start.
#include <string_view>

#include "engine/ref.hpp"
#include "engine/session.hpp"

namespace rc {

class GameManager;

struct GameManagerShared {
  static constexpr std::string_view class_name = "GameManager";
  Ref<GameManager> Instance;
  bool completecheck = false;
  // A template, so this header needs only the declaration of GameManager: the table is made
  // where the block is first used, and the class is complete there.
  template <class Table>
  static void reflect(Table& t) {
    t.member("Instance", &GameManagerShared::Instance).member("completecheck", &GameManagerShared::completecheck);
  }
};

struct CountdownScriptShared {
  static constexpr std::string_view class_name = "CountdownScript";
  bool canCount = false;
  static void reflect(SharedTable<CountdownScriptShared>& t) { t.member("canCount", &CountdownScriptShared::canCount); }
};

struct checkpointsShared {
  static constexpr std::string_view class_name = "checkpoints";
  int no = 6;  // gates still to pass in the rally
  static void reflect(SharedTable<checkpointsShared>& t) { t.member("no", &checkpointsShared::no); }
};

struct FireFighterShared {
  static constexpr std::string_view class_name = "FireFighter";
  bool checker = false;  // the completion has been scheduled
  static void reflect(SharedTable<FireFighterShared>& t) { t.member("checker", &FireFighterShared::checker); }
};

}  // namespace rc
